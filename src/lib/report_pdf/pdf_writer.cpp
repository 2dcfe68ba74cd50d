/*
 * Builds a PDF as a list of pieces, either owned text or references to stream data, while size_
 * counts the bytes so far. An object's offset is taken from that count when it begins, so whatever
 * is added to pieces_ must be added to size_ too. new_object() comes before writing an object,
 * finish() after the last one, and pieces() then gives the file in order.
 */
#include "lib/report_pdf/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "lib/report_pdf/unicode_text.h"

namespace quorvel::report_pdf {

std::string pdf_number(double value) {
  char buffer[64];
  // Rounding first turns -0.000002 into -0.0, which the comparison with 0 below replaces by 0.0,
  // so "-0" is not written.
  const double rounded = std::round(value * 10000) / 10000;
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded, std::chars_format::fixed, 4);
  // With four decimals the buffer has room for 59 characters before the point; a longer number
  // ends here.
  if (error != std::errc()) throw std::invalid_argument("a number too large for a PDF");
  std::string text(buffer, end);
  while (text.back() == '0') text.pop_back();
  // The point stops the loop above, so 1000000000.0000 loses its decimals but keeps the zeros
  // before them.
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string pdf_text_string(std::string_view utf8) {
  // Bytes of multi-byte UTF-8 fail this test whether char is signed (negative) or unsigned (above
  // 0x7f). Empty text passes and becomes "()".
  const bool printable_ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  if (printable_ascii) {
    std::string literal = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') literal += '\\';
      literal += c;
    }
    return literal + ")";
  }
  std::vector<std::uint8_t> utf16 = {0xFE, 0xFF};
  for (const char32_t code_point : code_points(utf8)) append_utf16be(utf16, code_point);
  return pdf_hex_string(utf16);
}

std::string pdf_hex_string(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "<";
  hex.reserve(bytes.size() * 2 + 2);
  for (const std::uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex + ">";
}

PdfWriter::PdfWriter(std::string_view version) {
  // The comment of bytes above 127 tells file transfer tools that the file is binary.
  text("%PDF-" + std::string(version) + "\n%\xE2\xE3\xCF\xD3\n");
}

int PdfWriter::new_object() {
  // 0 marks an object not yet written; no real offset is 0, because the header comes first.
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

void PdfWriter::text(std::string_view text) {
  // Text after referenced stream data needs a new string; otherwise it joins the last one.
  if (pieces_.empty() || !std::holds_alternative<std::string>(pieces_.back())) pieces_.emplace_back(std::string());
  std::get<std::string>(pieces_.back()).append(text);
  size_ += text.size();
}

void PdfWriter::begin(int number) {
  // The offset must be stored before text() moves size_ on. at() throws for a number that was not
  // handed out, including 0.
  offsets_.at(static_cast<std::size_t>(number - 1)) = size_;
  text(std::to_string(number) + " 0 obj\n");
}

void PdfWriter::object(int number, std::string_view body) {
  begin(number);
  text(body);
  text("\nendobj\n");
}

void PdfWriter::stream(int number, std::string_view dictionary, std::span<const std::uint8_t> data) {
  begin(number);
  // /Length counts the data alone, not the line break written before "endstream".
  text("<<" + std::string(dictionary) + " /Length " + std::to_string(data.size()) + ">>\nstream\n");
  if (!data.empty()) {
    pieces_.emplace_back(data);
    size_ += data.size();
  }
  text("\nendstream\nendobj\n");
}

void PdfWriter::finish(int root, int info, const std::array<std::uint8_t, 16>& document_id) {
  // Taken before the table is appended, since startxref must give the table's own start.
  const std::size_t table_at = size_;
  // The count is one more than the objects, for entry 0, the head of the free list.
  std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets_) {
    if (offset == 0) throw std::logic_error("a PDF object was numbered but never written");
    // Each entry is exactly 20 bytes: ten digits of offset, the generation, "n", space and newline.
    std::string digits = std::to_string(offset);
    table += std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits + " 00000 n \n";
  }
  const std::string id = pdf_hex_string(document_id);
  // The identifier's two halves, original and current, are equal in a newly made file.
  table += "trailer\n<</Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
           " 0 R /Info " + std::to_string(info) + " 0 R /ID [" + id + " " + id + "]>>\nstartxref\n" +
           std::to_string(table_at) + "\n%%EOF\n";
  text(table);
}

// The spans for text point into pieces_, so they hold only while the writer lives and nothing more
// is written.
std::vector<std::span<const unsigned char>> PdfWriter::pieces() const {
  std::vector<std::span<const unsigned char>> spans;
  spans.reserve(pieces_.size());
  for (const auto& piece : pieces_) {
    if (const auto* owned = std::get_if<std::string>(&piece))
      spans.emplace_back(reinterpret_cast<const unsigned char*>(owned->data()), owned->size());
    else
      spans.push_back(std::get<std::span<const std::uint8_t>>(piece));
  }
  return spans;
}

}  // namespace quorvel::report_pdf
