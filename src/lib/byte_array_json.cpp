#include "lib/byte_array_json.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quorvel {

namespace {

struct Digits {
  std::array<char, 4> text{};  // each byte's decimal digits and the comma after them
  std::uint8_t length = 0;
};

constexpr std::array<Digits, 256> make_table() {
  std::array<Digits, 256> table{};
  for (int value = 0; value < 256; ++value) {
    Digits& digits = table[value];
    if (value >= 100) digits.text[digits.length++] = static_cast<char>('0' + value / 100);
    if (value >= 10) digits.text[digits.length++] = static_cast<char>('0' + value / 10 % 10);
    digits.text[digits.length++] = static_cast<char>('0' + value % 10);
    digits.text[digits.length++] = ',';
  }
  return table;
}

constexpr auto kTable = make_table();

}  // namespace

std::string byte_array_json(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.resize(2 + bytes.size() * 4);
  char* out = text.data();
  *out++ = '[';
  for (const std::uint8_t byte : bytes) {
    const Digits& digits = kTable[byte];
    // Copy all four: the slack is overwritten by the next value or cut off below.
    std::copy_n(digits.text.data(), 4, out);
    out += digits.length;
  }
  if (!bytes.empty()) --out;  // the last comma
  *out++ = ']';
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace quorvel
