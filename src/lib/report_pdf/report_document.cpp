/*
 * Assembles a PDF in memory from page pictures and their text runs. For each page add_page
 * prepares the picture, writes it as an image stream and passes the drawing operators to
 * add_page_object, which writes the content stream and the page object. Object numbers are taken
 * from writer_ before the objects themselves are written, so pages can refer to the page tree and
 * the font ahead of time. finish then writes these two, the metadata and the catalog, and returns
 * the pieces. Stream bytes are kept in stream_data_, because the pieces refer to them.
 */
#include "lib/report_pdf/report_document.h"

#include <cstdio>
#include <cstdlib>

#include "lib/report_pdf/glyphless_font.h"
#include "lib/report_pdf/page_placement.h"
#include "lib/report_pdf/unicode_text.h"

namespace quorvel::report_pdf {

namespace {

// Both the text operators and the page's /Font resource use this name; if they differed, the text
// would have no font.
constexpr std::string_view kFontResource = "F0";
constexpr std::string_view kFontName = "GlyphLessFont";
// PDF 1.3 has no optional content: the layer is a marked-content group that names it,
// which every reader accepts and passes over.
constexpr std::string_view kLayerBegin = "/Layer <</Title (Layer 1)>> BDC\n";
constexpr std::string_view kLayerEnd = "EMC\n";
constexpr int kStreamDeflateLevel = 6;

// A view without a copy: the text must outlive every use of the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The buffer holds three characters and the terminator, so 7 gives "07" and a value of four digits
// would be cut short.
std::string two_digits(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The year is not padded, so the fixed-width form, such as 20240318101500, needs a year of four
// digits.
std::string date_digits(const DocumentTime& time) {
  return std::to_string(time.year) + two_digits(time.month) + two_digits(time.day) + two_digits(time.hour) +
         two_digits(time.minute) + two_digits(time.second);
}

// The filter named here must match how the picture's data is already encoded, since the bytes go
// into the file as they are.
std::string image_dictionary(const PdfImage& image) {
  const std::string components = std::to_string(image.components());
  std::string dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) + " /Height " +
                           std::to_string(image.height) + " /ColorSpace /" +
                           (image.colour == ImageColour::Grey ? "DeviceGray" : "DeviceRGB") + " /BitsPerComponent 8";
  switch (image.encoding) {
    case ImageEncoding::Flate:
      return dictionary + " /Filter /FlateDecode";
    case ImageEncoding::FlatePngRows:
      // Predictor 15 means that each row starts with a PNG filter byte. The reader finds the row
      // length from Colors and Columns: 816 RGB pixels take 816 * 3 + 1 = 2449 bytes.
      return dictionary + " /Filter /FlateDecode /DecodeParms <</Predictor 15 /Colors " + components +
             " /BitsPerComponent 8 /Columns " + std::to_string(image.width) + ">>";
    case ImageEncoding::Jpeg:
      return dictionary + " /Filter /DCTDecode";
  }
  // Reached only by an encoding without a case above; with no filter named, a reader takes the
  // data as raw samples.
  return dictionary;
}

// XML text: the five special characters escaped, and the control characters XML
// cannot hold read as spaces.
std::string xml_text(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // be negative there, hence below 0x20, and would turn into spaces.
        escaped += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? ' ' : c;
    }
  }
  return escaped;
}

std::string xmp_packet(const DocumentInfo& info) {
  const std::string date = xmp_date(info.created);
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
         "<dc:format>application/pdf</dc:format>\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         xml_text(info.title) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "<xmp:CreateDate>" +
         date + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n<xmp:MetadataDate>" + date +
         "</xmp:MetadataDate>\n<pdf:Producer>" + xml_text(info.producer) +
         "</pdf:Producer>\n"
         "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

}  // namespace

std::string pdf_date(const DocumentTime& time) {
  // The sign is written on its own, so the division works on the absolute value: -330 gives 330,
  // then 5 and 30, hence -05'30'. Dividing the negative number would repeat the minus sign in both
  // parts.
  const int offset = std::abs(time.utc_offset_minutes);
  return "D:" + date_digits(time) + (time.utc_offset_minutes < 0 ? "-" : "+") + two_digits(offset / 60) + "'" +
         two_digits(offset % 60) + "'";
}

std::string xmp_date(const DocumentTime& time) {
  // Testing the sign of the whole offset keeps it when the hours are zero: -30 gives -00:30.
  const int offset = std::abs(time.utc_offset_minutes);
  return std::to_string(time.year) + "-" + two_digits(time.month) + "-" + two_digits(time.day) + "T" +
         two_digits(time.hour) + ":" + two_digits(time.minute) + ":" + two_digits(time.second) +
         (time.utc_offset_minutes < 0 ? "-" : "+") + two_digits(offset / 60) + ":" + two_digits(offset % 60);
}

// pages_object_ takes its number from writer_, so writer_ must stay declared before it in the
// class. Only the number is reserved here, for the pages to name as their parent; the object waits
// for finish, when the list of pages is complete.
ReportDocument::ReportDocument(DocumentInfo info, std::uint32_t page_width_px, std::uint32_t page_height_px)
    : info_(std::move(info)),
      page_width_px_(page_width_px),
      page_height_px_(page_height_px),
      writer_("1.3"),
      deflater_(kStreamDeflateLevel),
      pages_object_(writer_.new_object()) {}

int ReportDocument::font() {
  // Zero stands for "no font yet", as PDF never gives number 0 to an object in use. The object
  // behind the number is written by write_font.
  if (font_object_ == 0) font_object_ = writer_.new_object();
  return font_object_;
}

Outcome ReportDocument::add_page(std::vector<std::uint8_t> picture, std::span<const TextRun> text_runs) {
  auto prepared = pictures_.prepare(std::move(picture));
  // Leaving here, before any object number is taken or text code assigned, is what keeps the
  // document unchanged on failure.
  if (!prepared) return fail(prepared.error());
  const PdfImage& image = prepared.value();
  const Placement placement = place_picture(page_width_px_, page_height_px_, image.width, image.height);

  // An image fills the unit square, so the matrix scales it to its size in points from the
  // lower-left corner. The q and Q pair keeps that scale from reaching the text operators that
  // follow.
  std::string content = std::string(kLayerBegin) + "q " + pdf_number(placement.width_pt) + " 0 0 " +
                        pdf_number(placement.height_pt) + " 0 0 cm /Im0 Do Q\n" + std::string(kLayerEnd);
  // Points per CSS pixel on each axis: 612 points over 816 pixels give 0.75. A page size of 0
  // would divide by zero.
  const TextFrame frame{placement.width_pt / static_cast<double>(page_width_px_),
                        placement.height_pt / static_cast<double>(page_height_px_), placement.height_pt};
  // The same codes_ serves every page, so that one font and one Unicode map cover the whole
  // document.
  const std::string text = text_layer_operators(text_runs, frame, codes_, kFontResource);
  content += text;

  const int image_object = writer_.new_object();
  // Only the data is moved out; the width, height and colour that image still refers to remain
  // valid for the dictionary below.
  stream_data_.push_back(std::move(prepared.value().data));
  writer_.stream(image_object, image_dictionary(image), stream_data_.back());
  add_page_object(bytes_of(content), image_object, !text.empty());
  return succeeded();
}

void ReportDocument::add_page_object(std::span<const std::uint8_t> content, int image, bool has_text) {
  const int content_object = writer_.new_object();
  // push_back on a deque leaves earlier elements in place, so the spans already given to the
  // writer stay valid.
  stream_data_.push_back(deflater_.compress(content));
  writer_.stream(content_object, "/Filter /FlateDecode", stream_data_.back());

  std::string resources = "/ProcSet [/PDF /Text /ImageB /ImageC]";
  // An image number of 0 means a page without a picture; otherwise Im0 must match the name drawn
  // in the content.
  if (image != 0) resources += " /XObject <</Im0 " + std::to_string(image) + " 0 R>>";
  // The first page with text reserves the font's number here; a document without text never does
  // and gets no font objects.
  if (has_text) resources += " /Font <</" + std::string(kFontResource) + " " + std::to_string(font()) + " 0 R>>";
  const int page = writer_.new_object();
  writer_.object(page, "<</Type /Page /Parent " + std::to_string(pages_object_) +
                           " 0 R /MediaBox [0 0 612 792] /Resources <<" + resources + ">> /Contents " +
                           std::to_string(content_object) + " 0 R>>");
  pages_.push_back(page);
}

// Runs after the last page, because the Unicode map must hold the codes of all of them. The
// numbers are taken first since the dictionaries refer forward: Type0 font to descendant,
// descendant to descriptor, descriptor to font file. With Identity-H, each two-byte code is itself
// the character identifier.
void ReportDocument::write_font() {
  const int descendant = writer_.new_object(), descriptor = writer_.new_object(), file = writer_.new_object(),
            gid_map = writer_.new_object(), to_unicode = writer_.new_object();
  const std::string name(kFontName);
  writer_.object(font_object_, "<</Type /Font /Subtype /Type0 /BaseFont /" + name +
                                   " /Encoding /Identity-H /DescendantFonts [" + std::to_string(descendant) +
                                   " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R>>");
  writer_.object(descendant, "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                                 " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                                 " /FontDescriptor " +
                                 std::to_string(descriptor) + " 0 R /DW " + std::to_string(kGlyphlessAdvance) + " /W " +
                                 glyphless_widths() + " /CIDToGIDMap " + std::to_string(gid_map) + " 0 R>>");
  // Flags 5 is 1 for fixed pitch plus 4 for symbolic.
  writer_.object(descriptor, "<</Type /FontDescriptor /FontName /" + name + " /Flags 5 /FontBBox [0 " +
                                 std::to_string(kGlyphlessDescent) + " " + std::to_string(kGlyphlessAdvance) + " " +
                                 std::to_string(kGlyphlessAscent) + "] /ItalicAngle 0 /Ascent " +
                                 std::to_string(kGlyphlessAscent) + " /Descent " + std::to_string(kGlyphlessDescent) +
                                 " /CapHeight " + std::to_string(kGlyphlessAscent) + " /StemV 80 /FontFile2 " +
                                 std::to_string(file) + " 0 R>>");
  const auto font_file = glyphless_truetype_font();
  stream_data_.push_back(deflater_.compress(font_file));
  // Length1 is the size of the font before compression.
  writer_.stream(file, "/Filter /FlateDecode /Length1 " + std::to_string(font_file.size()), stream_data_.back());
  // Every code to glyph 0, the empty one: two zero bytes for each of the 65536 codes.
  stream_data_.push_back(deflater_.compress(std::vector<std::uint8_t>(std::size_t{2} * 65536, 0)));
  writer_.stream(gid_map, "/Filter /FlateDecode", stream_data_.back());
  // The glyphs are empty, so this map is what lets a reader search and copy the text.
  stream_data_.push_back(deflater_.compress(bytes_of(codes_.to_unicode_cmap())));
  writer_.stream(to_unicode, "/Filter /FlateDecode", stream_data_.back());
}

// Call it once, after the last add_page.
std::vector<std::span<const unsigned char>> ReportDocument::finish() {
  if (pages_.empty()) {
    // No picture: one blank page, with its empty layer.
    const std::string content = std::string(kLayerBegin) + std::string(kLayerEnd);
    add_page_object(bytes_of(content), 0, false);
  }
  if (font_object_ != 0) write_font();

  std::string kids;
  // Pages 5 and 9 give "5 0 R 9 0 R".
  for (const int page : pages_) kids += (kids.empty() ? "" : " ") + std::to_string(page) + " 0 R";
  writer_.object(pages_object_, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + ">>");

  const int metadata = writer_.new_object();
  stream_data_.push_back(std::vector<std::uint8_t>());
  const std::string packet = xmp_packet(info_);
  // Filled before the writer gets its span, since assign allocates the buffer.
  stream_data_.back().assign(packet.begin(), packet.end());
  // No filter is named: the packet stays plain text, readable by tools that scan a file for XMP.
  writer_.stream(metadata, "/Type /Metadata /Subtype /XML", stream_data_.back());

  const int info = writer_.new_object();
  // Taken from the same moment as the XMP dates, so both records agree.
  const std::string date = pdf_date(info_.created);
  writer_.object(info, "<</Title " + pdf_text_string(info_.title) + " /Producer " + pdf_text_string(info_.producer) +
                           " /CreationDate (" + date + ") /ModDate (" + date + ")>>");
  const int catalog = writer_.new_object();
  writer_.object(catalog, "<</Type /Catalog /Pages " + std::to_string(pages_object_) +
                              " 0 R /PageLayout /OneColumn /Metadata " + std::to_string(metadata) + " 0 R>>");
  writer_.finish(catalog, info, info_.id);
  return writer_.pieces();
}

}  // namespace quorvel::report_pdf
