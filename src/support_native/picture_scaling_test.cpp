/*
 * Checks the size choice against a table of captured sizes, and the row sampling with small
 * pictures whose pixel values tell which source column was read. The sampling tests call prepare
 * first, then compare either bytes or the returned pointer.
 */
#include "support_native/picture_scaling.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quorvel::support {
namespace {

TEST(EncodedSize, FitsTheStreamLimitWithEvenSides) {
  struct Case {
    PictureSize captured, expected;
  };
  // 1000x2000 is bound by its height: the scale is min(1.6, 0.5) = 0.5, giving 500x1000. 1599x1000
  // keeps scale 1 and only drops to an even width, while 1x1 is raised to the smallest side of 2.
  const Case cases[] = {
      {{1920, 1080}, {1600, 900}},  {{2560, 1440}, {1600, 900}},  {{1000, 2000}, {500, 1000}},
      {{1280, 720}, {1280, 720}},   {{1281, 720}, {1280, 720}},   {{1, 1}, {2, 2}},
      {{1599, 1000}, {1598, 1000}}, {{1600, 1000}, {1600, 1000}}, {{3, 5}, {2, 4}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(encoded_size(c.captured), c.expected) << c.captured.width << "x" << c.captured.height;
}

// Copies the row out, four bytes per pixel, so it can be compared as a vector after its slot is
// used again.
std::vector<std::uint8_t> row_bytes(const std::uint8_t* row, std::uint32_t width) {
  return {row, row + std::size_t{width} * 4};
}

TEST(NearestRows, TakeTheSourcePixelAtTheFlooredPosition) {
  // 3x1 source scaled to 2x2: columns 0 and floor(1*3/2)=1, row 0 twice.
  const std::vector<std::uint8_t> source = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  NearestRows rows;
  rows.prepare({3, 1}, {2, 2});
  const std::vector<std::uint8_t> expected = {1, 1, 1, 1, 2, 2, 2, 2};
  // The two output rows go to different slots but read the same source row: 0 * 1 / 2 and 1 * 1 /
  // 2 are both 0.
  EXPECT_EQ(row_bytes(rows.row(source, 0, 0), 2), expected);
  EXPECT_EQ(row_bytes(rows.row(source, 1, 1), 2), expected);
}

TEST(NearestRows, DropTheLastColumnOfAnOddWidth) {
  // 1281 -> 1280 columns: source column floor(x * 1281 / 1280) skips only column 1280.
  std::vector<std::uint8_t> source(1281 * 2 * 4);
  // Only the first byte of each pixel is set, the same in both rows. The values repeat after 251
  // columns, so neighbours always differ and a shift by one column would show.
  for (std::size_t x = 0; x < 1281; ++x) source[x * 4] = source[(1281 + x) * 4] = static_cast<std::uint8_t>(x % 251);
  NearestRows rows;
  rows.prepare({1281, 2}, {1280, 2});
  const std::uint8_t* row = rows.row(source, 1, 0);
  for (std::size_t x = 0; x < 1280; ++x) ASSERT_EQ(row[x * 4], x % 251) << x;
}

TEST(NearestRows, SkipRowsWithoutCopyingWhenOnlyTheHeightShrinks) {
  // 4x5 -> 4x4: rows floor(y * 5 / 4) = 0, 1, 2, 3; the width is unchanged, so each
  // row is the source row itself.
  std::vector<std::uint8_t> source(4 * 5 * 4);
  NearestRows rows;
  rows.prepare({4, 5}, {4, 4});
  // Compares addresses, not bytes, which proves that nothing was copied: row 3 begins 3 rows of 4
  // pixels of 4 bytes into the source.
  EXPECT_EQ(rows.row(source, 3, 1), source.data() + 3 * 4 * 4);
}

TEST(NearestRows, FollowASizeChange) {
  // The same object first fits 6 -> 4 columns, then 3 -> 2: the column table is rebuilt.
  const std::vector<std::uint8_t> wide = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  const std::vector<std::uint8_t> narrow = {7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9};
  NearestRows rows;
  // Columns floor(x * 6 / 4) are 0, 1, 3 and 4, so the pixels with values 2 and 5 are left out.
  rows.prepare({6, 1}, {4, 2});
  EXPECT_EQ(row_bytes(rows.row(wide, 0, 0), 4),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 1, 1, 1, 3, 3, 3, 3, 4, 4, 4, 4}));
  // The table now has two entries, floor(0 * 3 / 2) = 0 and floor(1 * 3 / 2) = 1.
  rows.prepare({3, 1}, {2, 2});
  EXPECT_EQ(row_bytes(rows.row(narrow, 1, 1), 2), (std::vector<std::uint8_t>{7, 7, 7, 7, 8, 8, 8, 8}));
}

}  // namespace
}  // namespace quorvel::support
