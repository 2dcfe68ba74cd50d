/*
 * Builds the diagnostic text of a handle: kind XWindow with id 42 gives "XWindow(0x2a)".
 */
#include "base/window_handle.h"

#include <cstdio>

namespace quorvel {

std::string WindowHandle::describe() const {
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(native_id));
  return kind + "(" + hex + ")";
}

}  // namespace quorvel
