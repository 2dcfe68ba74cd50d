#pragma once
// A PDF file written object by object: the text of each object is kept here, large
// stream data is only referenced where it lies, and the cross-reference table and
// trailer follow from the offsets recorded on the way. The result is a list of byte
// pieces that are written to the file one after another.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::report_pdf {

// A number as PDF writes it: no exponent, at most four decimals, no trailing zeros.
std::string pdf_number(double value);

// A text string (titles, the information dictionary): a literal string with its
// parentheses and backslashes escaped when it is printable ASCII, else UTF-16BE with
// a byte-order mark, in hex.
std::string pdf_text_string(std::string_view utf8);

// Bytes in hex between angle brackets, as the document identifier is written.
std::string pdf_hex_string(std::span<const std::uint8_t> bytes);

class PdfWriter {
 public:
  explicit PdfWriter(std::string_view version);  // "1.3": the header line and a binary comment

  int new_object();  // the next object number; its object is written later, in any order

  // An object holding `body` as it is.
  void object(int number, std::string_view body);
  // A stream object: `dictionary` holds its entries without /Length, which is added.
  // `data` is referenced, not copied: it must outlive pieces().
  void stream(int number, std::string_view dictionary, std::span<const std::uint8_t> data);

  // The cross-reference table and the trailer. Every object number handed out must
  // have been written by then.
  void finish(int root, int info, const std::array<std::uint8_t, 16>& document_id);

  std::vector<std::span<const unsigned char>> pieces() const;
  std::size_t size() const { return size_; }

 private:
  void text(std::string_view text);
  void begin(int number);

  std::vector<std::variant<std::string, std::span<const std::uint8_t>>> pieces_;
  std::vector<std::size_t> offsets_;  // by object number - 1
  std::size_t size_ = 0;
};

}  // namespace quorvel::report_pdf
