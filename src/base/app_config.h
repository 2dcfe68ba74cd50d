#pragma once
// Application identity and main-window settings, fixed at build time.
#include <string_view>

namespace quorvel::config {

inline constexpr std::string_view kProductName = "Quorvel";
// From VERSION at the repository root, the one place the version is written.
std::string_view app_version();
inline constexpr std::string_view kIdentifier = "com.brenmark.quorvel";
inline constexpr std::string_view kEntryPage = "index.html";

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width;
  int height;
  int min_width;  // no minimum height
  bool decorated;
  bool resizable;
  bool native_file_drop;  // off: dropped files reach the page as HTML drop events
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = "Quorvel",
    .width = 1300,
    .height = 820,
    .min_width = 1170,
    .decorated = false,
    .resizable = true,
    .native_file_drop = false,
};

}  // namespace quorvel::config
