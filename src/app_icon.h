#pragma once
// The application icon (128 × 128 PNG), embedded in the executable like a native
// resource so the window has it without reading anything from disk.
#include <span>

namespace quorvel {

std::span<const unsigned char> app_icon_png();

}  // namespace quorvel
