/*
 * Computes each opaque RGBA picture from size, frame number and content alone, so repeated calls
 * with the same arguments give the same pixels.
 */
#include "support_native/testing/synthetic_pictures.h"

#include <cmath>

namespace quorvel::support {

void draw_synthetic_picture(std::vector<std::uint8_t>& rgba, PictureSize size, int frame, PictureContent content) {
  rgba.resize(std::size_t{size.width} * size.height * 4);
  // Width must not be zero. The box wraps: at width 1600, frame 124 gives 1612 % 1600 = 12.
  const std::uint32_t box_left = (static_cast<std::uint32_t>(frame) * 13) % size.width;
  // Full motion: three waves drifting at different speeds, one table per frame.
  const double t = frame * 0.15;
  // Blue is indexed by x + y, which reaches at most width + height - 2.
  std::vector<std::uint8_t> red(size.width), green(size.height), blue(size.width + size.height);
  // Each wave stays within 28 to 228, so the casts to a byte cannot overflow.
  if (content == PictureContent::FullMotion) {
    for (std::uint32_t x = 0; x < size.width; ++x)
      red[x] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.01 + t));
    for (std::uint32_t y = 0; y < size.height; ++y)
      green[y] = static_cast<std::uint8_t>(128 + 100 * std::sin(y * 0.013 - t * 1.3));
    for (std::size_t d = 0; d < blue.size(); ++d)
      blue[d] = static_cast<std::uint8_t>(128 + 100 * std::sin(static_cast<double>(d) * 0.007 + t * 0.7));
  }
  for (std::uint32_t y = 0; y < size.height; ++y) {
    for (std::uint32_t x = 0; x < size.width; ++x) {
      std::uint8_t* pixel = &rgba[(std::size_t{y} * size.width + x) * 4];
      if (content == PictureContent::ScreenLike) {
        // Strokes fall in every third 8x16 cell; at (9, 32), 1 + 2 = 3 and 288 % 7 = 1, so it is
        // dark.
        const bool stroke = (x / 8 + y / 16) % 3 == 0 && (x * y) % 7 < 3;
        const bool box = x >= box_left && x < box_left + 120 && y > 200 && y < 320;
        const std::uint8_t shade = stroke ? 30 : 240;
        pixel[0] = box ? 200 : shade;
        pixel[1] = box ? 40 : shade;
        // Alternate 200-pixel bands add 10 to blue, at most 250.
        pixel[2] = box ? 40 : static_cast<std::uint8_t>(shade + (x / 200) % 2 * 10);
      } else {
        pixel[0] = red[x];
        pixel[1] = green[y];
        pixel[2] = blue[x + y];
      }
      pixel[3] = 255;
    }
  }
}

}  // namespace quorvel::support
