#pragma once
// The text of a failed system call: what was being done, the system's words and the code.
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel {

inline std::string os_error(std::string_view what, int code = errno) {
  return std::string(what) + ": " + std::strerror(code) + " (" + std::to_string(code) + ")";
}

// The system's words and code as page commands report them: "No such file or directory (os error 2)".
inline std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// What was being done, then os_error_text.
inline std::string page_os_error(std::string_view what, int code = errno) {
  return std::string(what) + ": " + os_error_text(code);
}

}  // namespace quorvel
