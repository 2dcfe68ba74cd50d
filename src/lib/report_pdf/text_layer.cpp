/*
 * Turns laid-out text runs into PDF operators for an invisible text layer, and builds the map that
 * lets a reader turn its codes back into characters. text_layer_operators encodes each run through
 * the caller's TextCodes, which remembers the rows and extra codes used. One TextCodes therefore
 * has to serve all text set in the font, and to_unicode_cmap belongs after the last encode, as it
 * describes only what has been encoded so far.
 */
#include "lib/report_pdf/text_layer.h"

#include <cstdio>

#include "lib/report_pdf/glyphless_font.h"
#include "lib/report_pdf/pdf_writer.h"
#include "lib/report_pdf/unicode_text.h"

namespace quorvel::report_pdf {

namespace {

constexpr std::uint16_t kFirstSurrogate = 0xD800;
constexpr std::size_t kSurrogateCodes = 0x800;
constexpr char32_t kReplacement = 0xFFFD;

std::string hex4(std::uint32_t value) {
  // Room for eight digits and the terminating zero.
  char text[9];
  std::snprintf(text, sizeof text, value > 0xFFFF ? "%08X" : "%04X", value);
  return text;
}

// CMap sections hold at most 100 entries each.
void append_sections(std::string& cmap, const std::vector<std::string>& entries, std::string_view kind) {
  // 150 entries give one section of 100 and one of 50; an empty list writes no section at all.
  for (std::size_t at = 0; at < entries.size(); at += 100) {
    const std::size_t count = std::min<std::size_t>(100, entries.size() - at);
    cmap += std::to_string(count) + " begin" + std::string(kind) + "\n";
    for (std::size_t i = at; i < at + count; ++i) cmap += entries[i];
    cmap += "end" + std::string(kind) + "\n";
  }
}

}  // namespace

std::vector<std::uint16_t> TextCodes::encode(std::string_view utf8) {
  std::vector<std::uint16_t> codes;
  for (char32_t point : code_points(utf8)) {
    if (point < 0x20 || point == 0x7F) point = ' ';  // tabs and line breaks read as spaces
    if (point > 0xFFFF) {
      auto found = beyond_plane_.find(point);
      // Entries are never removed, so the map's size gives the next free code: the first new
      // character gets D800, the second D801. When all 2048 are taken, characters already in the
      // map keep their codes.
      if (found == beyond_plane_.end() && beyond_plane_.size() < kSurrogateCodes)
        found = beyond_plane_.emplace(point, static_cast<std::uint16_t>(kFirstSurrogate + beyond_plane_.size())).first;
      if (found != beyond_plane_.end()) {
        codes.push_back(found->second);
        continue;
      }
      point = kReplacement;  // more distinct characters beyond the plane than codes for them
    }
    // The high byte picks the row: U+6771 marks row 0x67, which the map later covers as a whole.
    used_rows_[point >> 8] = true;
    codes.push_back(static_cast<std::uint16_t>(point));
  }
  return codes;
}

std::string TextCodes::to_unicode_cmap() const {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::string> ranges;
  // These codes equal their characters, so a row maps to itself, as in <6700> <67FF> <6700>.
  // Ranges stop at row ends because only the last byte may vary within one.
  for (std::uint32_t row = 0; row < used_rows_.size(); ++row)
    if (used_rows_[row])
      ranges.push_back("<" + hex4(row << 8) + "> <" + hex4((row << 8) | 0xFF) + "> <" + hex4(row << 8) + ">\n");
  append_sections(cmap, ranges, "bfrange");
  std::vector<std::string> singles;
  // The order is by character, not by code, so D801 can come before D800.
  for (const auto& [point, code] : beyond_plane_) {
    std::vector<std::uint8_t> utf16;
    append_utf16be(utf16, point);
    singles.push_back("<" + hex4(code) + "> " + pdf_hex_string(utf16) + "\n");
  }
  append_sections(cmap, singles, "bfchar");
  return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

std::string text_layer_operators(std::span<const TextRun> runs, const TextFrame& frame, TextCodes& codes,
                                 std::string_view font) {
  std::string operators;
  for (const auto& run : runs) {
    // Skipped before encoding, so such runs use up no codes.
    if (run.width <= 0 || run.height <= 0) continue;
    const auto run_codes = codes.encode(run.text);
    if (run_codes.empty()) continue;
    const double size_pt = run.height * frame.scale_y;
    if (size_pt < 0.01) continue;  // too small to show or find
    // Scaled horizontally, the run spans its measured width.
    double natural_em = 0;
    for (const std::uint16_t code : run_codes) natural_em += glyphless_width(code) / 1000.0;
    const double natural_pt = natural_em * size_pt;
    // "ab" has a natural width of 1 em, 7.5 pt at that size; measured at 7.5 px and scaled by 0.75
    // it spans 5.625 pt, so it is set at 75 %.
    const double stretch_percent = 100.0 * run.width * frame.scale_x / natural_pt;
    // The em box from the top of the run down by its size; the baseline sits at its ascent.
    const double baseline_pt = frame.top_pt - (run.y + run.height * kGlyphlessAscent / 1000.0) * frame.scale_y;
    std::string shown;
    shown.reserve(run_codes.size() * 4 + 2);
    shown += '<';
    for (const std::uint16_t code : run_codes) shown += hex4(code);
    shown += '>';
    // Tm replaces the text matrix instead of adding to it, so no run depends on the one before.
    // PDF's y axis points up, hence the subtraction from the top edge.
    operators += "/" + std::string(font) + " " + pdf_number(size_pt) + " Tf " + pdf_number(stretch_percent) +
                 " Tz 1 0 0 1 " + pdf_number(run.x * frame.scale_x) + " " + pdf_number(baseline_pt) + " Tm " + shown +
                 " Tj\n";
  }
  if (operators.empty()) return operators;
  // The render mode stays in force for the whole text object, so setting it once hides every run.
  return "BT\n3 Tr\n" + operators + "ET\n";
}

}  // namespace quorvel::report_pdf
