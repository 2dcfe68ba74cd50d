/*
 * Builds a complete TrueType file in memory, table by table, and supplies the character widths
 * that go with it. The small table functions write fields in the fixed order of the format, and
 * glyphless_truetype_font lays the results out behind a directory of checksums and offsets. The
 * tables depend on each other: the single glyph in maxp, the single metric in hhea, and the
 * entries of hmtx and loca must change together.
 */
#include "lib/report_pdf/glyphless_font.h"

#include <algorithm>
#include <string>
#include <utility>

namespace quorvel::report_pdf {

namespace {

// Collects big-endian numbers, as TrueType stores them. Negative values come out in two's
// complement: -200 is written as FF 38.
class Bytes {
 public:
  Bytes& u16(int value) {
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    return *this;
  }
  Bytes& u32(std::uint32_t value) {
    u16(static_cast<int>(value >> 16));
    return u16(static_cast<int>(value & 0xFFFF));
  }
  std::vector<std::uint8_t> bytes;
};

// Adds the table up as big-endian 32-bit words, wrapping on overflow. Missing bytes at the end
// count as zero, the same as the padding in the file: the six bytes of "name" give 0 + 0x00060000.
std::uint32_t checksum(const std::vector<std::uint8_t>& table) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
    sum += word;
  }
  return sum;
}

constexpr int kUnitsPerEm = 1000;

struct WidthRange {
  std::uint16_t first, last;
  int width;
};

// Read by both glyphless_width and glyphless_widths, so the two cannot disagree. Keep the ranges
// apart: the lookup takes the first match.
constexpr WidthRange kWidths[] = {
    {0x0020, 0x0020, 250},  {0x1100, 0x115F, 1000}, {0x2E80, 0xA4CF, 1000},
    {0xAC00, 0xD7A3, 1000}, {0xD800, 0xDFFF, 1000}, {0xF900, 0xFAFF, 1000},
    {0xFE30, 0xFE4F, 1000}, {0xFF00, 0xFF60, 1000}, {0xFFE0, 0xFFE6, 1000},
};

// The checksum adjustment must stay at byte 8 and be zero here; glyphless_truetype_font overwrites
// it there.
std::vector<std::uint8_t> head_table() {
  Bytes t;
  t.u32(0x00010000)
      .u32(0x00010000)
      .u32(0)  // version, revision, checksum adjustment (set last)
      .u32(0x5F0F3CF5)
      .u16(0x0003)
      .u16(kUnitsPerEm);
  t.u32(0).u32(0).u32(0).u32(0);                                                 // created, modified
  t.u16(0).u16(kGlyphlessDescent).u16(kGlyphlessAdvance).u16(kGlyphlessAscent);  // bounding box
  t.u16(0).u16(8).u16(2).u16(0).u16(0);  // style, smallest size, direction, short offsets, glyph format
  return t.bytes;
}

std::vector<std::uint8_t> hhea_table() {
  Bytes t;
  t.u32(0x00010000).u16(kGlyphlessAscent).u16(kGlyphlessDescent).u16(0).u16(kGlyphlessAdvance);
  t.u16(0).u16(0).u16(kGlyphlessAdvance).u16(1).u16(0).u16(0);  // bearings, extent, caret
  t.u16(0).u16(0).u16(0).u16(0).u16(0).u16(1);                  // reserved, format, one metric
  return t.bytes;
}

std::vector<std::uint8_t> maxp_table() {
  Bytes t;
  t.u32(0x00010000).u16(1);              // one glyph
  t.u16(0).u16(0).u16(0).u16(0).u16(2);  // points and contours, zones
  for (int i = 0; i < 8; ++i) t.u16(0);
  return t.bytes;
}

std::vector<std::uint8_t> cmap_table() {
  // One format 4 subtable with only the closing segment: no character reaches a glyph
  // through it; the PDF font maps codes to the glyph itself.
  Bytes t;
  // The subtable starts at 12: a 4-byte header and one 8-byte record. Its own length is 24, twelve
  // 16-bit fields. The segment maps 0xFFFF with a delta of 1, which wraps to glyph 0.
  t.u16(0).u16(1).u16(3).u16(1).u32(12);
  t.u16(4).u16(24).u16(0).u16(2).u16(2).u16(0).u16(0);
  t.u16(0xFFFF).u16(0).u16(0xFFFF).u16(1).u16(0);
  return t.bytes;
}

std::vector<std::uint8_t> post_table() {
  Bytes t;
  t.u32(0x00030000).u32(0).u16(-100).u16(50).u32(1).u32(0).u32(0).u32(0).u32(0);
  return t.bytes;
}

}  // namespace

int glyphless_width(std::uint16_t code) {
  for (const auto& range : kWidths)
    if (code >= range.first && code <= range.last) return range.width;
  return kGlyphlessAdvance;
}

std::string glyphless_widths() {
  std::string array = "[";
  // The separator is left out while the array holds only "[", so it starts "[32 32 250 4352 4447
  // 1000".
  for (const auto& range : kWidths)
    array += (array.size() > 1 ? " " : "") + std::to_string(range.first) + " " + std::to_string(range.last) + " " +
             std::to_string(range.width);
  return array + "]";
}

std::vector<std::uint8_t> glyphless_truetype_font() {
  // Tables in tag order, as the directory lists them.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> tables = {
      {"cmap", cmap_table()},
      {"glyf", {0, 0, 0, 0}},  // the one glyph is empty: loca gives it no bytes
      {"head", head_table()},
      {"hhea", hhea_table()},
      {"hmtx", Bytes().u16(kGlyphlessAdvance).u16(0).bytes},
      {"loca", Bytes().u16(0).u16(0).bytes},
      {"maxp", maxp_table()},
      {"name", Bytes().u16(0).u16(0).u16(6).bytes},
      {"post", post_table()},
  };
  const int count = static_cast<int>(tables.size());
  int power = 1, selector = 0;
  // The largest power of two within the table count, for the directory's search fields. Nine
  // tables give power 8 and selector 3, so the fields are 128, 3 and 144 - 128 = 16.
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  Bytes font;
  font.u32(0x00010000).u16(count).u16(power * 16).u16(selector).u16(count * 16 - power * 16);
  // The first table follows the directory: 12 + 16 x 9 = 156.
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
  std::size_t head_at = 0;
  for (auto& [tag, table] : tables) {
    for (char c : tag) font.bytes.push_back(static_cast<std::uint8_t>(c));
    font.u32(checksum(table)).u32(offset).u32(static_cast<std::uint32_t>(table.size()));
    if (tag == "head") head_at = offset;
    // Offsets move in steps of four while the directory keeps the true length: "name" is listed
    // with 6 bytes and takes up 8. The padding in the loop below must round the same way, or the
    // offsets would point at the wrong bytes.
    offset += (static_cast<std::uint32_t>(table.size()) + 3) & ~3U;
  }
  for (auto& [tag, table] : tables) {
    font.bytes.insert(font.bytes.end(), table.begin(), table.end());
    font.bytes.resize((font.bytes.size() + 3) & ~std::size_t{3}, 0);
  }
  // Taken while the field is still zero, so that with the adjustment written in, the whole file
  // adds up to 0xB1B0AFBA. The directory's checksum for "head" also counts the field as zero and
  // is not updated afterwards.
  const std::uint32_t adjustment = 0xB1B0AFBA - checksum(font.bytes);
  for (int k = 0; k < 4; ++k) font.bytes[head_at + 8 + k] = static_cast<std::uint8_t>(adjustment >> (24 - 8 * k));
  return font.bytes;
}

}  // namespace quorvel::report_pdf
