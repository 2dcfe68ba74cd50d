#include "support_native/picture_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvel::support {

namespace {
std::uint32_t even_side(float scaled) {
  auto side = static_cast<std::uint32_t>(std::round(scaled));  // half away from zero
  if (side < 3) side = 2;
  return side & ~1u;
}
}  // namespace

PictureSize encoded_size(PictureSize captured) {
  const auto [width, height] = captured;
  if (width <= kMaxStreamSize.width && height <= kMaxStreamSize.height && width % 2 == 0 && height % 2 == 0)
    return captured;
  // Single precision on purpose: the rounding of the sides depends on it.
  float scale = std::min(static_cast<float>(kMaxStreamSize.width) / static_cast<float>(width),
                         static_cast<float>(kMaxStreamSize.height) / static_cast<float>(height));
  if (!(scale < 1.0f)) scale = 1.0f;
  return {even_side(static_cast<float>(width) * scale), even_side(static_cast<float>(height) * scale)};
}

void scale_nearest(std::span<const std::uint8_t> rgba, PictureSize from, PictureSize to,
                   std::vector<std::uint8_t>& output) {
  output.resize(std::size_t{to.width} * to.height * 4);
  std::vector<std::uint32_t> source_columns(to.width);
  for (std::uint32_t x = 0; x < to.width; ++x)
    source_columns[x] = static_cast<std::uint32_t>(std::uint64_t{x} * from.width / to.width);

  for (std::uint32_t y = 0; y < to.height; ++y) {
    const auto source_row = static_cast<std::uint32_t>(std::uint64_t{y} * from.height / to.height);
    const std::uint8_t* source = rgba.data() + std::size_t{source_row} * from.width * 4;
    std::uint8_t* target = output.data() + std::size_t{y} * to.width * 4;
    for (std::uint32_t x = 0; x < to.width; ++x) {
      std::uint32_t pixel;  // one 4-byte move per pixel
      std::memcpy(&pixel, source + std::size_t{source_columns[x]} * 4, 4);
      std::memcpy(target + std::size_t{x} * 4, &pixel, 4);
    }
  }
}

}  // namespace quorvel::support
