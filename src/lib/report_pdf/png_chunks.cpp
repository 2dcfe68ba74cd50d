/*
 * Walks a PNG file chunk by chunk and checks its structure without inflating any image data. The
 * signature is tested first, then each chunk's bounds, type letters and CRC, and only then its
 * meaning and its place in the order. The result holds the header, a transparency flag and views
 * of the IDAT data. Those views point into the caller's bytes, so the file must outlive them. The
 * first broken rule ends the walk with an error.
 */
#include "lib/report_pdf/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace quorvel::report_pdf {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kLargestLength = 0x7fffffff;  // chunk lengths and sizes are 31-bit

// The caller must have four readable bytes at `at`. Widening before the shift keeps a top byte of
// 0x80 or more out of a signed int's sign bit. Bytes 00 00 01 2C give 300.
std::uint32_t big_endian(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

Error corrupt(std::string_view why) { return fail("the PNG data is corrupt (" + std::string(why) + ")"); }

bool is_letter(std::uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

// The bit depths the format allows for each colour type.
bool valid_depth(std::uint8_t colour_type, std::uint8_t depth) {
  switch (colour_type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

Result<PngHeader> read_header(std::span<const std::uint8_t> data) {
  if (data.size() != 13) return corrupt("the IHDR chunk is not 13 bytes long");
  PngHeader header;
  header.width = big_endian(data.data());
  header.height = big_endian(data.data() + 4);
  header.bit_depth = data[8];
  header.colour_type = data[9];
  if (header.width == 0 || header.height == 0 || header.width > kLargestLength || header.height > kLargestLength)
    return corrupt("invalid picture size");
  if (!valid_depth(header.colour_type, header.bit_depth)) return corrupt("invalid colour type or bit depth");
  if (data[10] != 0 || data[11] != 0) return corrupt("unknown compression or filter method");
  if (data[12] > 1) return corrupt("unknown interlace method");
  header.interlaced = data[12] == 1;
  return header;
}

}  // namespace

// Samples per pixel as stored, so a palette picture (type 3) counts 1, its index, and not the
// three colours that index leads to.
std::uint8_t PngHeader::channels() const {
  switch (colour_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

bool has_png_signature(std::span<const std::uint8_t> file) {
  return file.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), file.begin());
}

Result<PngChunks> read_png_chunks(std::span<const std::uint8_t> file) {
  if (!has_png_signature(file)) return fail("not a PNG file");
  PngChunks chunks;
  bool seen_header = false, seen_palette = false, data_ended = false;
  std::size_t at = kSignature.size();
  for (;;) {
    // A chunk takes 12 bytes besides its data: length, type and CRC, four each. Testing this first
    // keeps the unsigned subtraction of 12 below from wrapping round.
    if (file.size() - at < 12) return corrupt("the file ends inside a chunk");
    const std::uint32_t length = big_endian(file.data() + at);
    if (length > kLargestLength || file.size() - at - 12 < length) return corrupt("the file ends inside a chunk");
    const std::uint8_t* type_at = file.data() + at + 4;
    const std::string type(type_at, type_at + 4);
    if (!std::all_of(type_at, type_at + 4, is_letter)) return corrupt("a chunk has an invalid type");
    const std::span<const std::uint8_t> data(type_at + 4, length);
    // The CRC covers the type and the data but not the length field, hence 4 + length bytes from
    // the type on.
    const auto crc = crc32(crc32(0, nullptr, 0), type_at, 4 + length);
    if (crc != big_endian(type_at + 4 + length)) return corrupt("a CRC does not match in chunk " + type);
    // Never passes the end of the file, since the length was checked above; `file.size() - at`
    // therefore cannot wrap on the next turn.
    at += 12 + std::size_t{length};

    if (!seen_header) {
      if (type != "IHDR") return corrupt("the first chunk is not IHDR");
      auto header = read_header(data);
      if (!header) return fail(header.error());
      chunks.header = header.value();
      seen_header = true;
      continue;
    }
    // Ends the walk; bytes after IEND are not looked at.
    if (type == "IEND") break;
    if (type == "IDAT") {
      // One zlib stream split over consecutive IDAT chunks.
      if (data_ended) return corrupt("the IDAT chunks are not consecutive");
      if (chunks.header.colour_type == 3 && !seen_palette) return corrupt("no PLTE chunk before the image data");
      chunks.image_data.push_back(data);
      continue;
    }
    // IDAT, tEXt, IDAT is refused at the second IDAT, because tEXt sets this flag.
    if (!chunks.image_data.empty()) data_ended = true;
    if (type == "IHDR") return corrupt("a second IHDR chunk");
    if (type == "PLTE") {
      if (!chunks.image_data.empty()) return corrupt("PLTE after the image data");
      seen_palette = true;
    } else if (type == "tRNS") {
      // Makes PagePictures::prepare decode the picture instead of carrying its compressed data
      // over.
      chunks.transparency = true;
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
      // A critical chunk this reader does not know: the picture cannot be shown without it.
      return corrupt("unknown critical chunk " + type);
    }
  }
  if (chunks.image_data.empty()) return corrupt("no IDAT chunk");
  return chunks;
}

}  // namespace quorvel::report_pdf
