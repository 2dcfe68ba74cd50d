#include "support_native/i420_conversion.h"

namespace quorvel::support {

// The coefficients are multiples of 1/256, so the results are computed exactly in
// fixed point: value = (sum of coefficient * 256 * channel) / 256, truncated after
// clamping. Chroma averages the four pixels of a block, i.e. divides by another 4.
namespace {

constexpr int kYr = 66, kYg = 129, kYb = 25;      // 0.2578125, 0.50390625, 0.09765625
constexpr int kUr = -38, kUg = -74, kUb = 112;    // -0.1484375, -0.2890625, 0.4375
constexpr int kVr = 112, kVg = -94, kVb = -18;    // 0.4375, -0.3671875, -0.0703125

// floor(scaled / divisor) clamped to 0..255; truncation equals floor once clamped at 0.
inline std::uint8_t clamp_truncate(int scaled, int divisor) {
  if (scaled <= 0) return 0;
  const int value = scaled / divisor;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

void convert_rgba_to_i420(std::span<const std::uint8_t> rgba, PictureSize size, I420Picture& picture) {
  const std::size_t width = size.width, height = size.height;
  picture.size = size;
  picture.y.resize(width * height);
  picture.u.resize((width / 2) * (height / 2));
  picture.v.resize((width / 2) * (height / 2));

  for (std::size_t row = 0; row < height; row += 2) {
    const std::uint8_t* top = rgba.data() + row * width * 4;
    const std::uint8_t* bottom = top + width * 4;
    std::uint8_t* y_top = picture.y.data() + row * width;
    std::uint8_t* y_bottom = y_top + width;
    std::uint8_t* u_out = picture.u.data() + (row / 2) * (width / 2);
    std::uint8_t* v_out = picture.v.data() + (row / 2) * (width / 2);

    for (std::size_t column = 0; column < width; column += 2) {
      const std::uint8_t* pixels[4] = {top + column * 4, top + column * 4 + 4, bottom + column * 4,
                                       bottom + column * 4 + 4};
      std::uint8_t* lumas[4] = {y_top + column, y_top + column + 1, y_bottom + column, y_bottom + column + 1};
      int red = 0, green = 0, blue = 0;
      for (int i = 0; i < 4; ++i) {
        const int r = pixels[i][0], g = pixels[i][1], b = pixels[i][2];
        *lumas[i] = clamp_truncate(kYr * r + kYg * g + kYb * b + 16 * 256, 256);
        red += r;
        green += g;
        blue += b;
      }
      u_out[column / 2] = clamp_truncate(kUr * red + kUg * green + kUb * blue + 128 * 1024, 1024);
      v_out[column / 2] = clamp_truncate(kVr * red + kVg * green + kVb * blue + 128 * 1024, 1024);
    }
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
