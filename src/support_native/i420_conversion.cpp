#include "support_native/i420_conversion.h"

namespace quorvel::support {

// The coefficients are multiples of 1/256, so the formulas are computed exactly in
// integers: Y = (66 R + 129 G + 25 B + 16 * 256) / 256, and for chroma, with R, G, B
// the sums of a 2 x 2 block, (c_r R + c_g G + c_b B + 128 * 1024) / 1024. For 8-bit
// inputs every result already lies in 16..240 and is positive, so clamping never
// bites and the shifts are exact truncations. Plain row loops let the compiler
// vectorise them.
namespace {

constexpr int kYr = 66, kYg = 129, kYb = 25;    // 0.2578125, 0.50390625, 0.09765625
constexpr int kUr = -38, kUg = -74, kUb = 112;  // -0.1484375, -0.2890625, 0.4375
constexpr int kVr = 112, kVg = -94, kVb = -18;  // 0.4375, -0.3671875, -0.0703125

void luma_row(const std::uint8_t* __restrict rgba, std::uint8_t* __restrict luma, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    const int r = rgba[4 * x], g = rgba[4 * x + 1], b = rgba[4 * x + 2];
    luma[x] = static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + 16 * 256) >> 8);
  }
}

void chroma_row(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, std::uint8_t* __restrict u,
                std::uint8_t* __restrict v, std::size_t half_width) {
  for (std::size_t x = 0; x < half_width; ++x) {
    const std::size_t i = 8 * x;
    const int r = top[i] + top[i + 4] + bottom[i] + bottom[i + 4];
    const int g = top[i + 1] + top[i + 5] + bottom[i + 1] + bottom[i + 5];
    const int b = top[i + 2] + top[i + 6] + bottom[i + 2] + bottom[i + 6];
    u[x] = static_cast<std::uint8_t>((kUr * r + kUg * g + kUb * b + 128 * 1024) >> 10);
    v[x] = static_cast<std::uint8_t>((kVr * r + kVg * g + kVb * b + 128 * 1024) >> 10);
  }
}

}  // namespace

void convert_rgba_to_i420(std::span<const std::uint8_t> rgba, PictureSize size, I420Picture& picture) {
  const std::size_t width = size.width, height = size.height, half_width = width / 2;
  picture.size = size;
  picture.y.resize(width * height);
  picture.u.resize(half_width * (height / 2));
  picture.v.resize(half_width * (height / 2));
  for (std::size_t row = 0; row < height; ++row)
    luma_row(rgba.data() + row * width * 4, picture.y.data() + row * width, width);
  for (std::size_t row = 0; row < height; row += 2) {
    const std::uint8_t* top = rgba.data() + row * width * 4;
    chroma_row(top, top + width * 4, picture.u.data() + (row / 2) * half_width,
               picture.v.data() + (row / 2) * half_width, half_width);
  }
}

}  // namespace quorvel::support

namespace quorvel::support {

void scale_and_convert(std::span<const std::uint8_t> rgba, PictureSize captured, std::vector<std::uint8_t>& scaled,
                       I420Picture& picture) {
  const PictureSize target = encoded_size(captured);
  if (target == captured) return convert_rgba_to_i420(rgba, target, picture);
  scale_nearest(rgba, captured, target, scaled);
  convert_rgba_to_i420(scaled, target, picture);
}

}  // namespace quorvel::support
