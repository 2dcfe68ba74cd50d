#pragma once
// The chunk structure of a PNG file, read without decoding its pixels: the header,
// where the compressed image data lies, and whether the file is sound (signature,
// chunk lengths, CRCs, chunk order, header values).
#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"

namespace quorvel::report_pdf {

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  bool interlaced = false;

  std::uint8_t channels() const;
};

struct PngChunks {
  PngHeader header;
  std::vector<std::span<const std::uint8_t>> image_data;  // the IDAT payloads, in order: one zlib stream
  bool transparency = false;                              // a tRNS chunk
};

bool has_png_signature(std::span<const std::uint8_t> file);

// Fails with what is wrong, for example "the PNG data is corrupt (a CRC does not match in chunk IDAT)".
Result<PngChunks> read_png_chunks(std::span<const std::uint8_t> file);

}  // namespace quorvel::report_pdf
