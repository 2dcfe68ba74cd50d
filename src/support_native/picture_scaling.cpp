/*
 * Picks an even-sided encoding size within the stream limit and samples captured rows to that
 * size. encoded_size gives the target; prepare must then run with both sizes before row is called,
 * since row reads the stored sizes and column table.
 */
#include "support_native/picture_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvel::support {

namespace {
// Rounds first, then clears the lowest bit: 901 becomes 900. Sides below 3 become 2, as clearing
// the bit of 1 would leave 0.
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
  // Never enlarges. An odd picture within the limit gets here too: 1281x720 yields a scale of
  // about 1.25, is held at 1 and only loses its odd column.
  if (!(scale < 1.0f)) scale = 1.0f;
  return {even_side(static_cast<float>(width) * scale), even_side(static_cast<float>(height) * scale)};
}

void NearestRows::prepare(PictureSize from, PictureSize to) {
  if (from == from_ && to == to_) return;
  from_ = from;
  to_ = to;
  source_columns_.resize(to.width);
  // The product is formed in 64 bits, so wide pictures cannot overflow it before the division.
  for (std::uint32_t x = 0; x < to.width; ++x)
    source_columns_[x] = static_cast<std::uint32_t>(std::uint64_t{x} * from.width / to.width);
  rows_.resize(std::size_t{to.width} * 4 * 2);
}

const std::uint8_t* NearestRows::row(std::span<const std::uint8_t> rgba, std::uint32_t y, unsigned slot) {
  // For 5 rows scaled to 4, output row 3 reads source row 15 / 4 = 3, and source row 4 is never
  // used.
  const auto source_row = static_cast<std::uint32_t>(std::uint64_t{y} * from_.height / to_.height);
  const std::uint8_t* source = rgba.data() + std::size_t{source_row} * from_.width * 4;
  if (from_.width == to_.width) return source;  // only rows are dropped: no copy needed
  std::uint8_t* target = rows_.data() + std::size_t{slot} * to_.width * 4;
  const std::uint32_t* columns = source_columns_.data();
  for (std::uint32_t x = 0; x < to_.width; ++x)  // one 4-byte move per pixel
    std::memcpy(target + std::size_t{x} * 4, source + std::size_t{columns[x]} * 4, 4);
  return target;
}

}  // namespace quorvel::support
