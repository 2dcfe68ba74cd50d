/*
 * Fits a picture to the page by its tighter axis and converts the size to points.
 */
#include "lib/report_pdf/page_placement.h"

#include <algorithm>

namespace quorvel::report_pdf {

Placement place_picture(std::uint32_t page_width_px, std::uint32_t page_height_px, std::uint32_t picture_width,
                        std::uint32_t picture_height) {
  constexpr float kPointsPerPixel = 72.0F / 96.0F;
  // Both picture sides must be nonzero. A 200 x 100 picture on a 100 x 100 page gets min(0.5, 1) =
  // 0.5, hence 75 x 37.5 points.
  const float scale = std::min(static_cast<float>(page_width_px) / static_cast<float>(picture_width),
                               static_cast<float>(page_height_px) / static_cast<float>(picture_height));
  return {scale, static_cast<float>(picture_width) * scale * kPointsPerPixel,
          static_cast<float>(picture_height) * scale * kPointsPerPixel};
}

}  // namespace quorvel::report_pdf
