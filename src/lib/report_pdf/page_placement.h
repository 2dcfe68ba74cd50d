#pragma once
// Where a page picture lands on a US Letter page: lower-left corner at the page's,
// one scale for both axes, so that a picture drawn for the page size the page reports
// covers the area that size stands for at 96 pixels per inch.
#include <cstdint>

namespace quorvel::report_pdf {

inline constexpr float kLetterWidthPt = 612;
inline constexpr float kLetterHeightPt = 792;

struct Placement {
  float scale = 0;     // picture pixels to page pixels
  float width_pt = 0;  // the picture's size on the PDF page, in points
  float height_pt = 0;
};

// scale = min(page width / picture width, page height / picture height) in single
// precision, and the picture at 96 dots per inch: picture size x scale x 0.75 points.
Placement place_picture(std::uint32_t page_width_px, std::uint32_t page_height_px, std::uint32_t picture_width,
                        std::uint32_t picture_height);

}  // namespace quorvel::report_pdf
