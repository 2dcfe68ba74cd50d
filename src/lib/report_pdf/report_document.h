#pragma once
// The PDF of an exported report: PDF 1.3, one US Letter page per page picture (one
// blank page for none), each picture placed at the lower-left corner with the page's
// scale, in a marked-content group "Layer 1", with the page's text as an invisible
// layer above it. No file is touched here: the document ends as byte pieces.
#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "lib/report_pdf/page_picture.h"
#include "lib/report_pdf/pdf_writer.h"
#include "lib/report_pdf/text_layer.h"

namespace quorvel::report_pdf {

// A moment as the document's dates give it: local time and its offset from UTC.
struct DocumentTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int utc_offset_minutes = 0;
};

struct DocumentInfo {
  std::string title;
  std::string producer;
  DocumentTime created;
  std::array<std::uint8_t, 16> id{};  // random: the document identifier
};

// "D:20240318101500+01'00'"
std::string pdf_date(const DocumentTime& time);
// "2024-03-18T10:15:00+01:00"
std::string xmp_date(const DocumentTime& time);

class ReportDocument {
 public:
  // The page size the pictures were drawn for, in CSS pixels (96 per inch); not 0.
  ReportDocument(DocumentInfo info, std::uint32_t page_width_px, std::uint32_t page_height_px);

  // Builds the next page from its picture file and text runs. On failure the document
  // is unchanged and the message is the decoder's.
  Outcome add_page(std::vector<std::uint8_t> picture, std::span<const TextRun> text_runs);

  // The whole file; the document must not change or go while they are written.
  std::vector<std::span<const unsigned char>> finish();

  std::size_t page_count() const { return pages_.size(); }

 private:
  int font();  // the glyph-less font's object, made on first use
  void add_page_object(std::span<const std::uint8_t> content, int image, bool has_text);
  void write_font();

  DocumentInfo info_;
  std::uint32_t page_width_px_;
  std::uint32_t page_height_px_;
  PdfWriter writer_;
  PagePictures pictures_;
  Deflater deflater_;
  TextCodes codes_;
  int pages_object_;
  int font_object_ = 0;
  std::vector<int> pages_;
  std::deque<std::vector<std::uint8_t>> stream_data_;  // what the writer's pieces refer to
};

}  // namespace quorvel::report_pdf
