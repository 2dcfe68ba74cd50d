#include "support_native/i420_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace quorvel::support {
namespace {

// The formula as written, in floating point: clamp, then truncate.
std::uint8_t reference(double value) { return static_cast<std::uint8_t>(std::trunc(std::clamp(value, 0.0, 255.0))); }

TEST(ConvertRgbaToI420, MatchesTheFloatingPointFormulaOnEveryPixel) {
  const PictureSize size{64, 32};
  std::vector<std::uint8_t> rgba(size.width * size.height * 4);
  std::mt19937 random(7);
  for (auto& byte : rgba) byte = static_cast<std::uint8_t>(random());
  // Extremes: black, white and saturated colours in the first blocks.
  const std::uint8_t corners[][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  for (int i = 0; i < 4; ++i) std::copy(corners[i], corners[i] + 3, rgba.begin() + i * 8);

  I420Picture picture;
  convert_rgba_to_i420(rgba, size, picture);

  auto pixel = [&](std::size_t x, std::size_t y, int channel) {
    return double(rgba[(y * size.width + x) * 4 + channel]);
  };
  for (std::size_t y = 0; y < size.height; ++y)
    for (std::size_t x = 0; x < size.width; ++x)
      ASSERT_EQ(picture.y[y * size.width + x],
                reference(0.2578125 * pixel(x, y, 0) + 0.50390625 * pixel(x, y, 1) + 0.09765625 * pixel(x, y, 2) + 16))
          << x << "," << y;

  for (std::size_t by = 0; by < size.height / 2; ++by)
    for (std::size_t bx = 0; bx < size.width / 2; ++bx) {
      double average[3] = {};
      for (int c = 0; c < 3; ++c)
        average[c] = (pixel(2 * bx, 2 * by, c) + pixel(2 * bx + 1, 2 * by, c) + pixel(2 * bx, 2 * by + 1, c) +
                      pixel(2 * bx + 1, 2 * by + 1, c)) /
                     4;
      const auto [r, g, b] = average;
      const std::size_t i = by * (size.width / 2) + bx;
      ASSERT_EQ(picture.u[i], reference(-0.1484375 * r - 0.2890625 * g + 0.4375 * b + 128)) << bx << "," << by;
      ASSERT_EQ(picture.v[i], reference(0.4375 * r - 0.3671875 * g - 0.0703125 * b + 128)) << bx << "," << by;
    }
}

TEST(ConvertRgbaToI420, IgnoresAlphaAndGivesStudioSwingForBlackAndWhite) {
  std::vector<std::uint8_t> rgba = {0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 77};
  I420Picture picture;
  convert_rgba_to_i420(rgba, {2, 2}, picture);
  EXPECT_EQ(picture.y, (std::vector<std::uint8_t>{16, 16, 235, 235}));
  EXPECT_EQ(picture.u, (std::vector<std::uint8_t>{128}));
  EXPECT_EQ(picture.v, (std::vector<std::uint8_t>{128}));
}

}  // namespace
}  // namespace quorvel::support
