#include "support_native/picture_scaling.h"

#include <gtest/gtest.h>

namespace quorvel::support {
namespace {

TEST(EncodedSize, FitsTheStreamLimitWithEvenSides) {
  struct Case {
    PictureSize captured, expected;
  };
  const Case cases[] = {
      {{1920, 1080}, {1600, 900}},  {{2560, 1440}, {1600, 900}},  {{1000, 2000}, {500, 1000}},
      {{1280, 720}, {1280, 720}},   {{1281, 720}, {1280, 720}},   {{1, 1}, {2, 2}},
      {{1599, 1000}, {1598, 1000}}, {{1600, 1000}, {1600, 1000}}, {{3, 5}, {2, 4}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(encoded_size(c.captured), c.expected) << c.captured.width << "x" << c.captured.height;
}

TEST(ScaleNearest, TakesTheSourcePixelAtTheFlooredPosition) {
  // 3x1 source scaled to 2x2: columns 0 and floor(1*3/2)=1, row 0 twice.
  const std::vector<std::uint8_t> source = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  std::vector<std::uint8_t> scaled;
  scale_nearest(source, {3, 1}, {2, 2}, scaled);
  EXPECT_EQ(scaled, (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(ScaleNearest, DropsTheLastColumnOfAnOddWidth) {
  // 1281 -> 1280 columns: source column floor(x * 1281 / 1280) skips only column 1280.
  std::vector<std::uint8_t> source(1281 * 2 * 4);
  for (std::size_t x = 0; x < 1281; ++x) source[x * 4] = source[(1281 + x) * 4] = static_cast<std::uint8_t>(x % 251);
  std::vector<std::uint8_t> scaled;
  scale_nearest(source, {1281, 2}, {1280, 2}, scaled);
  for (std::size_t x = 0; x < 1280; ++x) ASSERT_EQ(scaled[x * 4], x % 251) << x;
}

}  // namespace
}  // namespace quorvel::support
