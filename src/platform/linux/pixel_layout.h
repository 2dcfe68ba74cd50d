#pragma once
// The window image's pixels to packed RGBA: each 32-bit pixel holds its channels
// where the X visual's masks say, rows may be padded. Pure logic, no X11 headers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window_capture.h"

namespace quorvel::platform {

// Where a 32-bit pixel keeps its 8-bit channels, as masks over the pixel's value.
struct PixelLayout {
  std::uint32_t red_mask = 0;
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
};

// `height` rows of `width` 32-bit pixels in native byte order, `stride` bytes apart.
struct PixelRows {
  const unsigned char* data = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t stride = 0;
};

// Packed R,G,B,A rows (alpha 255) into `rgba`, resized to fit.
FrameSize copy_to_rgba(const PixelRows& image, const PixelLayout& layout, std::vector<std::uint8_t>& rgba);

}  // namespace quorvel::platform
