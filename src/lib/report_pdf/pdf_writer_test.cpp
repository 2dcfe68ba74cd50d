/*
 * Checks the number, text and date formats against fixed strings, then writes small PDFs in memory
 * and follows their cross-reference table back to the objects. The pieces are joined into one
 * string first, so that recorded offsets can be used directly as string positions.
 */
#include "lib/report_pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include "lib/report_pdf/report_document.h"

namespace quorvel::report_pdf {
namespace {

std::string joined(const std::vector<std::span<const unsigned char>>& pieces) {
  std::string file;
  for (const auto piece : pieces) file.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  return file;
}

TEST(PdfWriter, NumbersTextAndDates) {
  // Covers the rounding to four decimals, the tiny negative that must lose its sign, and whole
  // numbers whose own zeros must stay.
  const std::pair<double, const char*> numbers[] = {{0, "0"},       {612, "612"},        {0.75, "0.75"},
                                                    {-3.5, "-3.5"}, {1.0 / 3, "0.3333"}, {2e-6, "0"},
                                                    {-2e-6, "0"},   {1e9, "1000000000"}, {66.66666, "66.6667"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(pdf_number(value), text) << value;

  EXPECT_EQ(pdf_text_string("Weekly (Q1) a\\b"), "(Weekly \\(Q1\\) a\\\\b)");
  EXPECT_EQ(pdf_text_string("Zü"), "<FEFF005A00FC>");
  // A line break is ASCII but not printable, so it also forces the UTF-16 form.
  EXPECT_EQ(pdf_text_string("a\nb"), "<FEFF0061000A0062>");
  // A code point above U+FFFF, here U+1F600, becomes the surrogate pair D83D DE00.
  EXPECT_EQ(pdf_text_string("😀"), "<FEFFD83DDE00>");

  // The last field is the offset from UTC in minutes: -570 is 9 x 60 + 30 behind, written -09'30'.
  EXPECT_EQ(pdf_date({2024, 3, 8, 9, 5, 7, 60}), "D:20240308090507+01'00'");
  EXPECT_EQ(pdf_date({2024, 12, 31, 23, 59, 59, -570}), "D:20241231235959-09'30'");
  EXPECT_EQ(xmp_date({2024, 3, 8, 9, 5, 7, 0}), "2024-03-08T09:05:07+00:00");
}

TEST(PdfWriter, TheCrossReferenceTablePointsAtEveryObject) {
  PdfWriter writer("1.3");
  const int first = writer.new_object(), second = writer.new_object(), third = writer.new_object();
  const std::vector<std::uint8_t> data = {'x', 'y', 'z'};
  // Written out of order, with a stream whose data is only referenced.
  writer.object(third, "<</Type /Catalog>>");
  writer.stream(first, "/Filter /None", data);
  writer.object(second, "(two)");
  // The other 15 bytes of the identifier are zero, hence the 30 zeros after AB expected below.
  writer.finish(third, second, {0xAB});
  const std::string file = joined(writer.pieces());
  EXPECT_EQ(file.size(), writer.size());
  EXPECT_TRUE(file.starts_with("%PDF-1.3\n%\xE2\xE3\xCF\xD3\n"));
  EXPECT_NE(file.find("1 0 obj\n<</Filter /None /Length 3>>\nstream\nxyz\nendstream\nendobj\n"), std::string::npos);

  // The last "startxref" is searched for, and the 10 skipped bytes are that word and its line
  // break.
  const auto table_at = std::stoul(file.substr(file.rfind("startxref\n") + 10));
  ASSERT_EQ(file.compare(table_at, 9, "xref\n0 4\n"), 0);
  for (int number = 1; number <= 3; ++number) {
    // "xref\n0 4\n" takes 9 bytes and entry 0 another 20, so object 1's entry starts at table_at +
    // 29. stoul reads base 10, so the leading zeros do no harm.
    const auto offset = std::stoul(file.substr(table_at + 9 + 20 * number, 10));
    EXPECT_EQ(file.compare(offset, 8, std::to_string(number) + " 0 obj\n"), 0) << number;
  }
  EXPECT_NE(file.find("trailer\n<</Size 4 /Root 3 0 R /Info 2 0 R /ID [<AB000000000000000000000000000000> "
                      "<AB000000000000000000000000000000>]>>"),
            std::string::npos);
  EXPECT_TRUE(file.ends_with("%%EOF\n"));
}

TEST(PdfWriter, AnObjectNumberedButNeverWrittenIsAProgrammingError) {
  PdfWriter writer("1.3");
  writer.new_object();
  // The object's offset is still 0, which finish() takes as never written.
  EXPECT_THROW(writer.finish(1, 1, {}), std::logic_error);
}

}  // namespace
}  // namespace quorvel::report_pdf
