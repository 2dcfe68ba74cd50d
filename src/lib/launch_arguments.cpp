#include "lib/launch_arguments.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr std::string_view kWelcomeLink = "quorvel://welcome?token=";
constexpr std::size_t kMaxTokenLength = 512;

// URL-safe characters only: the token goes into the entry page's address as is.
bool is_token(std::string_view text) {
  return !text.empty() && text.size() <= kMaxTokenLength && std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
  });
}

}  // namespace

LaunchArguments parse_launch_arguments(std::span<const std::string_view> arguments) {
  LaunchArguments parsed;
  for (const auto argument : arguments) {
    if (argument == "--automation") {
      parsed.automation = true;
    } else if (argument.starts_with("quorvel:")) {
      const auto token = argument.starts_with(kWelcomeLink) ? argument.substr(kWelcomeLink.size()) : "";
      if (is_token(token))
        parsed.welcome_token = std::string(token);
      else
        parsed.warnings.emplace_back("ignored a link that is not quorvel://welcome?token=TOKEN");
    } else {
      parsed.warnings.push_back("ignored the unknown argument " + std::string(argument.substr(0, 40)));
    }
  }
  return parsed;
}

std::string entry_page_query(const LaunchArguments& arguments) {
  return arguments.welcome_token ? "welcome=" + *arguments.welcome_token : std::string();
}

}  // namespace quorvel
