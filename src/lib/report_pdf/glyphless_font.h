#pragma once
// A TrueType font with one glyph that draws nothing: the font of the invisible text
// layer. Every character code maps to that glyph, so any Unicode text can be set in it
// and read back through its ToUnicode map, whatever the script.
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::report_pdf {

// Its metrics, in thousandths of the font size (the PDF font's units).
inline constexpr int kGlyphlessAdvance = 500;
inline constexpr int kGlyphlessAscent = 800;
inline constexpr int kGlyphlessDescent = -200;

// The advance the PDF font gives a code: half an em, a space a quarter, and the wide
// scripts (CJK, Hangul, full-width forms, and the codes of characters beyond the
// plane, mostly emoji) a whole em. A run is stretched to its measured width as a
// whole, so the closer these are to the page's font, the closer each word lies to
// where the picture shows it, and the gaps between words read as spaces.
int glyphless_width(std::uint16_t code);

// The same widths as the CIDFont's /W array.
std::string glyphless_widths();

// The font file: the tables cmap, glyf, head, hhea, hmtx, loca, maxp, name and post,
// with correct table checksums and checksum adjustment.
std::vector<std::uint8_t> glyphless_truetype_font();

}  // namespace quorvel::report_pdf
