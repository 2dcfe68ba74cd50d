#include "lib/launch_arguments.h"

#include <algorithm>

namespace quorvel {

namespace {

// URL schemes and host names are case-insensitive: a handler may pass QUORVEL://WELCOME?token=…
constexpr std::string_view kScheme = "quorvel:";
constexpr std::string_view kWelcomeLink = "quorvel://welcome?token=";
constexpr std::size_t kMaxTokenLength = 512;

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::ranges::equal(text.substr(0, prefix.size()), prefix, [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
         });
}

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
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const auto argument = arguments[index];
    if (argument == "--automation") {
      parsed.automation = true;
    } else if (starts_with_ignoring_case(argument, kScheme)) {
      const auto token = starts_with_ignoring_case(argument, kWelcomeLink) ? argument.substr(kWelcomeLink.size()) : "";
      if (is_token(token))
        parsed.welcome_token = std::string(token);
      else
        parsed.warnings.emplace_back("ignored a link that is not quorvel://welcome?token=TOKEN");
    } else {
      // Never the argument itself: it may hold a secret or control characters for the terminal.
      parsed.warnings.push_back("ignored unknown argument " + std::to_string(index + 1) + " (" +
                                std::to_string(argument.size()) + " characters)");
    }
  }
  return parsed;
}

std::string entry_page_query(const LaunchArguments& arguments) {
  return arguments.welcome_token ? "welcome=" + *arguments.welcome_token : std::string();
}

}  // namespace quorvel
