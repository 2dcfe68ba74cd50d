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

}  // namespace quorvel
