/*
 * Decodes UTF-8 into code points and encodes single code points as UTF-16BE. Decoding never fails:
 * bytes that do not form a sequence become U+FFFD and reading goes on.
 */
#include "lib/report_pdf/unicode_text.h"

namespace quorvel::report_pdf {

std::vector<char32_t> code_points(std::string_view utf8) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::vector<char32_t> points;
  points.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte and
    // one U+FFFD.
    if (length == 0 || i + length > utf8.size()) {
      points.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead byte: for C3 A9, 0x1F leaves 3, and the next
    // byte's six bits make it E9.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    bool well_formed = true;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      well_formed = well_formed && (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    points.push_back(well_formed ? point : kReplacement);
    // Stepping one byte after a bad sequence keeps what follows: E2 41 42 gives U+FFFD, A, B.
    i += well_formed ? length : 1;
  }
  return points;
}

void append_utf16be(std::vector<std::uint8_t>& out, char32_t code_point) {
  auto unit = [&out](std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  };
  if (code_point < 0x10000) {
    unit(code_point);
    return;
  }
  // U+1F600 leaves 0xF600, whose upper and lower ten bits give D83D and DE00.
  const std::uint32_t offset = code_point - 0x10000;
  unit(0xD800 + (offset >> 10));
  unit(0xDC00 + (offset & 0x3FF));
}

}  // namespace quorvel::report_pdf
