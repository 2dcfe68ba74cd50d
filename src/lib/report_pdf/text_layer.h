#pragma once
// The invisible text layer over a page picture, as scanned documents with recognised
// text carry it: every text run the page showed is set in the glyph-less font in
// render mode 3 (neither filled nor stroked), at its place and stretched to its
// measured width, so text search, copying and reading aloud find the words where the
// picture shows them.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::report_pdf {

// A run of text as the page laid it out, in CSS pixels of the page, origin top-left:
// `y` is the top of its line box and `height` its font size.
struct TextRun {
  std::string text;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The codes of the glyph-less font, for the whole document. A character of the Basic
// Multilingual Plane is its own code; one beyond it gets a code from the surrogate
// range, which no character uses.
class TextCodes {
 public:
  std::vector<std::uint16_t> encode(std::string_view utf8);
  // The ToUnicode CMap that reads every code handed out back as its characters.
  std::string to_unicode_cmap() const;

 private:
  std::array<bool, 256> used_rows_{};  // high bytes of the plane's codes in use
  std::map<char32_t, std::uint16_t> beyond_plane_;
};

// Where the picture of the page lies on the PDF page: the page's CSS pixels map to
// points by `scale_x` and `scale_y`, and its top edge is at `top_pt`.
struct TextFrame {
  double scale_x = 0;
  double scale_y = 0;
  double top_pt = 0;
};

// The page's text as content-stream operators in font resource `font` (BT … ET), or
// nothing when no run has text and a size.
std::string text_layer_operators(std::span<const TextRun> runs, const TextFrame& frame, TextCodes& codes,
                                 std::string_view font);

}  // namespace quorvel::report_pdf
