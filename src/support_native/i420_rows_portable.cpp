/*
 * Converts a pair of RGBA rows with plain integer arithmetic: each row yields its own luma row,
 * and the two together yield one row of U and one of V. The AVX2 kernel passes its leftover
 * columns here too.
 */
#include "support_native/i420_coefficients.h"
#include "support_native/i420_rows.h"

namespace quorvel::support {

namespace {

void luma_row(const std::uint8_t* __restrict rgba, std::uint8_t* __restrict luma, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    const int r = rgba[4 * x], g = rgba[4 * x + 1], b = rgba[4 * x + 2];
    // White gives 220 * 255 + 4096 = 60196, and 60196 >> 8 = 235.
    luma[x] = static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + kLumaOffset) >> 8);
  }
}

void chroma_row(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, std::uint8_t* __restrict u,
                std::uint8_t* __restrict v, std::size_t half_width) {
  for (std::size_t x = 0; x < half_width; ++x) {
    const std::size_t i = 8 * x;
    // Sums of four pixels, at most 1020; the shift by 10 includes the division by 4, so truncation
    // happens only once.
    const int r = top[i] + top[i + 4] + bottom[i] + bottom[i + 4];
    const int g = top[i + 1] + top[i + 5] + bottom[i + 1] + bottom[i + 5];
    const int b = top[i + 2] + top[i + 6] + bottom[i + 2] + bottom[i + 6];
    u[x] = static_cast<std::uint8_t>((kUr * r + kUg * g + kUb * b + kChromaOffset) >> 10);
    v[x] = static_cast<std::uint8_t>((kVr * r + kVg * g + kVb * b + kChromaOffset) >> 10);
  }
}

}  // namespace

void convert_row_pair_portable(const I420RowPair& rows, std::size_t width) {
  luma_row(rows.top, rows.luma_top, width);
  luma_row(rows.bottom, rows.luma_bottom, width);
  chroma_row(rows.top, rows.bottom, rows.u, rows.v, width / 2);
}

}  // namespace quorvel::support
