#pragma once
// The platform's own handle of a top-level window, as a plain value that product
// code can store and pass to platform services (capture uses it as its target).
#include <cstdint>
#include <string>

namespace quorvel {

struct WindowHandle {
  std::string kind;             // the platform's name for the handle type, e.g. "XWindow"
  std::uint64_t native_id = 0;  // the handle's value

  // "Kind(0x…)", the shape diagnostics show.
  std::string describe() const;
};

}  // namespace quorvel
