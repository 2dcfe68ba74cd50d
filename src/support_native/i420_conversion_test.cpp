#include "support_native/i420_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace quorvel::support {
namespace {

// The formula as written, in floating point: clamp, then truncate.
std::uint8_t truncated(double value) { return static_cast<std::uint8_t>(std::trunc(std::clamp(value, 0.0, 255.0))); }

// Nearest-neighbour sampling and BT.601 conversion written out per output pixel, the
// plain way, as the reference every kernel must match byte for byte.
I420Picture reference_picture(const std::vector<std::uint8_t>& rgba, PictureSize captured) {
  const PictureSize size = encoded_size(captured);
  auto sample = [&](std::size_t x, std::size_t y, int channel) {
    const std::size_t source_x = x * captured.width / size.width, source_y = y * captured.height / size.height;
    return double(rgba[(source_y * captured.width + source_x) * 4 + channel]);
  };
  I420Picture picture{size, std::vector<std::uint8_t>(std::size_t{size.width} * size.height),
                      std::vector<std::uint8_t>(std::size_t{size.width / 2} * (size.height / 2)),
                      std::vector<std::uint8_t>(std::size_t{size.width / 2} * (size.height / 2))};
  for (std::size_t y = 0; y < size.height; ++y)
    for (std::size_t x = 0; x < size.width; ++x)
      picture.y[y * size.width + x] =
          truncated(0.2578125 * sample(x, y, 0) + 0.50390625 * sample(x, y, 1) + 0.09765625 * sample(x, y, 2) + 16);
  for (std::size_t by = 0; by < size.height / 2; ++by)
    for (std::size_t bx = 0; bx < size.width / 2; ++bx) {
      double average[3] = {};
      for (int c = 0; c < 3; ++c)
        average[c] = (sample(2 * bx, 2 * by, c) + sample(2 * bx + 1, 2 * by, c) + sample(2 * bx, 2 * by + 1, c) +
                      sample(2 * bx + 1, 2 * by + 1, c)) /
                     4;
      const auto [r, g, b] = average;
      const std::size_t i = by * (size.width / 2) + bx;
      picture.u[i] = truncated(-0.1484375 * r - 0.2890625 * g + 0.4375 * b + 128);
      picture.v[i] = truncated(0.4375 * r - 0.3671875 * g - 0.0703125 * b + 128);
    }
  return picture;
}

// Random pixels, with the first two rows made of uniform 2 x 2 blocks of the extreme
// colours (black, white, the primaries and their mixes), where rounding and range
// limits show.
std::vector<std::uint8_t> test_pixels(PictureSize size, unsigned seed) {
  std::vector<std::uint8_t> rgba(std::size_t{size.width} * size.height * 4);
  std::mt19937 random(seed);
  for (auto& byte : rgba) byte = static_cast<std::uint8_t>(random());
  for (std::size_t y = 0; y < std::min<std::size_t>(2, size.height); ++y)
    for (std::size_t x = 0; x < size.width; ++x) {
      const unsigned colour = (x / 2) % 8;  // bit 0 red, bit 1 green, bit 2 blue
      for (int c = 0; c < 3; ++c) rgba[(y * size.width + x) * 4 + c] = (colour >> c) & 1 ? 255 : 0;
    }
  return rgba;
}

std::vector<RowKernel> kernels_of_this_cpu() {
  std::vector<RowKernel> kernels = {RowKernel::Portable};
  if (fastest_row_kernel() != RowKernel::Portable) kernels.push_back(fastest_row_kernel());
  return kernels;
}

TEST(ScaleAndConvert, EveryKernelMatchesTheFormulaOnEveryPixel) {
  // Widths around the 32-pixel step of the vector kernel, odd sides, and sizes that
  // scale down; one set of buffers serves every size in turn, as across a resize.
  const PictureSize sizes[] = {{2, 2},      {30, 6},      {32, 2},      {34, 4},      {66, 10},     {64, 32},
                               {1, 1},      {3, 5},       {31, 7},      {97, 33},     {1300, 820},  {1281, 721},
                               {1599, 999}, {1600, 1000}, {1601, 1001}, {1920, 1080}, {1000, 2000}, {2561, 1441}};
  for (const RowKernel kernel : kernels_of_this_cpu()) {
    NearestRows scaling;
    I420Picture picture;
    for (const PictureSize size : sizes) {
      const std::string label = "kernel " + std::to_string(int(kernel)) + ", " + std::to_string(size.width) + "x" +
                                std::to_string(size.height);
      const auto rgba = test_pixels(size, size.width * 7919 + size.height);
      scale_and_convert(rgba, size, scaling, picture, kernel);
      const I420Picture expected = reference_picture(rgba, size);
      ASSERT_EQ(picture.size, expected.size) << label;
      EXPECT_TRUE(picture.y == expected.y) << label;
      EXPECT_TRUE(picture.u == expected.u) << label;
      EXPECT_TRUE(picture.v == expected.v) << label;
    }
  }
}

TEST(ScaleAndConvert, IgnoresAlphaAndGivesStudioSwingForBlackAndWhite) {
  std::vector<std::uint8_t> rgba = {0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 77};
  for (const RowKernel kernel : kernels_of_this_cpu()) {
    NearestRows scaling;
    I420Picture picture;
    scale_and_convert(rgba, {2, 2}, scaling, picture, kernel);
    EXPECT_EQ(picture.y, (std::vector<std::uint8_t>{16, 16, 235, 235}));
    EXPECT_EQ(picture.u, (std::vector<std::uint8_t>{128}));
    EXPECT_EQ(picture.v, (std::vector<std::uint8_t>{128}));
  }
}

}  // namespace
}  // namespace quorvel::support
