#include "platform/linux/pixel_layout.h"

#include <bit>
#include <cstring>

namespace quorvel::platform {

namespace {

std::uint32_t pixel_at(const unsigned char* row, std::uint32_t x) {
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, row + std::size_t{x} * 4, sizeof pixel);
  return pixel;
}

// R, G, B, A in memory order, written as one 32-bit store.
static_assert(std::endian::native == std::endian::little, "the channel order below is little-endian");
void put_rgba(std::uint8_t* target, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  const std::uint32_t pixel = red | (green << 8) | (blue << 16) | 0xFF000000u;
  std::memcpy(target, &pixel, sizeof pixel);
}

// The usual 24-bit visual (B,G,R,X in memory): fixed shifts, which the compiler turns
// into vector code.
void copy_bgrx_rows(const PixelRows& image, std::uint8_t* rgba) {
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const unsigned char* source = image.data + std::size_t{y} * image.stride;
    std::uint8_t* target = rgba + std::size_t{y} * image.width * 4;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = pixel_at(source, x);
      put_rgba(target + std::size_t{x} * 4, (pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu);
    }
  }
}

}  // namespace

FrameSize copy_to_rgba(const PixelRows& image, const PixelLayout& layout, std::vector<std::uint8_t>& rgba) {
  rgba.resize(std::size_t{image.width} * image.height * 4);
  const int red_shift = std::countr_zero(layout.red_mask), green_shift = std::countr_zero(layout.green_mask),
            blue_shift = std::countr_zero(layout.blue_mask);
  if (red_shift == 16 && green_shift == 8 && blue_shift == 0) {
    copy_bgrx_rows(image, rgba.data());
    return {image.width, image.height};
  }
  // Any other 8-bit-per-channel layout: shifts read from the masks. A mask of 0 (no
  // such channel) gives a shift of 32, read as 0.
  auto channel = [](std::uint32_t pixel, int shift) { return shift >= 32 ? 0u : (pixel >> shift) & 0xFFu; };
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const unsigned char* source = image.data + std::size_t{y} * image.stride;
    std::uint8_t* target = rgba.data() + std::size_t{y} * image.width * 4;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = pixel_at(source, x);
      put_rgba(target + std::size_t{x} * 4, channel(pixel, red_shift), channel(pixel, green_shift),
               channel(pixel, blue_shift));
    }
  }
  return {image.width, image.height};
}

}  // namespace quorvel::platform
