#pragma once
// The command line of the desktop process: the test switch, and the welcome link a
// new user's set-password e-mail opens (quorvel://welcome?token=TOKEN, handed to the
// app by the desktop's link handler).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct LaunchArguments {
  bool automation = false;                   // --automation: a WebDriver session may drive the page
  std::optional<std::string> welcome_token;  // one-time set-password token from a welcome link
  std::vector<std::string> warnings;         // arguments that were ignored, and why
};

// Unknown or malformed arguments are ignored with a warning; a warning never
// repeats a token, which is a secret.
LaunchArguments parse_launch_arguments(std::span<const std::string_view> arguments);

// The query the entry page is opened with: "welcome=TOKEN", or empty.
std::string entry_page_query(const LaunchArguments& arguments);

}  // namespace quorvel
