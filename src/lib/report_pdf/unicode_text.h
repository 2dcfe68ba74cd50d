#pragma once
// Unicode text as PDF strings carry it: the code points of UTF-8 text, and UTF-16BE.
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::report_pdf {

// The code points of well-formed UTF-8 (JSON text always is); a malformed byte gives U+FFFD.
std::vector<char32_t> code_points(std::string_view utf8);

// One code point as UTF-16BE: two bytes, or four for a surrogate pair.
void append_utf16be(std::vector<std::uint8_t>& out, char32_t code_point);

}  // namespace quorvel::report_pdf
