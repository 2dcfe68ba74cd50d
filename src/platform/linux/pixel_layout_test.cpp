/*
 * Holds copy_to_rgba to a slow, separate reading of the channel masks. For each pairing of layout
 * and size it fills an image with a repeatable number sequence, runs the copy and compares each
 * output byte. The first layout takes the copy's fixed-shift path and the other two its general
 * one, so both answer to the same reference.
 */
#include "platform/linux/pixel_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quorvel::platform {
namespace {

// The channel a mask selects, read the slow way: mask, then shift down to its lowest bit.
std::uint8_t reference_channel(std::uint32_t pixel, std::uint32_t mask) {
  // No bit of an empty mask ever reaches the bottom, so the loop below would not end.
  if (mask == 0) return 0;
  std::uint32_t value = pixel & mask;
  // With mask 0x0000FF00 and pixel 0x12345678, value starts as 0x5600 and eight rounds bring it
  // down to 0x56.
  while ((mask & 1u) == 0) {
    mask >>= 1;
    value >>= 1;
  }
  return static_cast<std::uint8_t>(value);
}

TEST(PixelLayout, EveryPixelOfEveryLayoutAndPaddingMatchesTheMasks) {
  struct Layout {
    const char* name;
    PixelLayout masks;
  };
  const std::vector<Layout> layouts{
      {"B,G,R,X (the usual visual)", {0x00FF0000u, 0x0000FF00u, 0x000000FFu}},
      {"R,G,B,X", {0x000000FFu, 0x0000FF00u, 0x00FF0000u}},
      {"X,R,G,B in memory", {0xFF000000u, 0x00FF0000u, 0x0000FF00u}},
  };
  struct Size {
    std::uint32_t width, height, padding;  // padding: bytes after each row
  };
  // 3x2 with padding 4 has a stride of 16 bytes, 12 of them pixels; 0x4 with padding 8 has rows of
  // padding alone, and 5x0 has no rows.
  const std::vector<Size> sizes{{1, 1, 0}, {3, 2, 4}, {17, 5, 12}, {64, 3, 0}, {0, 4, 8}, {5, 0, 0}};

  for (const auto& [name, masks] : layouts) {
    for (const auto& size : sizes) {
      const std::size_t stride = std::size_t{size.width} * 4 + size.padding;
      // Padding holds a value no pixel has, so reading it would show.
      std::vector<unsigned char> image(stride * size.height, 0xAB);
      // Restarted for each case, so a failing case sees the same pixels whatever ran before it.
      std::uint32_t seed = 12345;
      for (std::uint32_t y = 0; y < size.height; ++y)
        for (std::uint32_t x = 0; x < size.width; ++x) {
          // Unsigned arithmetic wraps at 32 bits. The byte outside the masks gets filled too, so a
          // copy that let it through as alpha would fail below.
          seed = seed * 1664525u + 1013904223u;
          std::memcpy(image.data() + y * stride + std::size_t{x} * 4, &seed, 4);
        }

      std::vector<std::uint8_t> rgba(7, 0);  // resized by the copy
      const auto copied = copy_to_rgba({image.data(), size.width, size.height, stride}, masks, rgba);
      const std::string where = std::string(name) + " " + std::to_string(size.width) + "x" +
                                std::to_string(size.height) + "+" + std::to_string(size.padding);
      EXPECT_EQ(copied.width, size.width) << where;
      EXPECT_EQ(copied.height, size.height) << where;
      // Stops the test here on a wrong size, because the loops below index rgba by that size.
      ASSERT_EQ(rgba.size(), std::size_t{size.width} * size.height * 4) << where;
      for (std::uint32_t y = 0; y < size.height; ++y)
        for (std::uint32_t x = 0; x < size.width; ++x) {
          std::uint32_t pixel = 0;
          std::memcpy(&pixel, image.data() + y * stride + std::size_t{x} * 4, 4);
          // The output has no padding, so it is indexed by width, not stride: in the 3x2 case
          // pixel (1,1) is at byte 16 here but at byte 20 in the source.
          const std::uint8_t* out = rgba.data() + (std::size_t{y} * size.width + x) * 4;
          ASSERT_EQ(out[0], reference_channel(pixel, masks.red_mask)) << where << " at " << x << "," << y;
          ASSERT_EQ(out[1], reference_channel(pixel, masks.green_mask)) << where << " at " << x << "," << y;
          ASSERT_EQ(out[2], reference_channel(pixel, masks.blue_mask)) << where << " at " << x << "," << y;
          ASSERT_EQ(out[3], 0xFF) << where << " at " << x << "," << y;
        }
    }
  }
}

}  // namespace
}  // namespace quorvel::platform
