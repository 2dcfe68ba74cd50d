#pragma once
// A page picture made ready for a PDF image: the format is told from the content, a
// PNG whose compressed data a PDF reader can take as it is (8-bit grey or RGB, no
// alpha, not interlaced) is checked and carried over, a JPEG is carried over as it is,
// and any other PNG is decoded, flattened on white and compressed again.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/result.h"
#include "lib/report_pdf/deflate.h"

namespace quorvel::report_pdf {

// What a picture may need in memory once decoded (the image decoder's limit).
inline constexpr std::uint64_t kDecodeLimitBytes = 512ULL * 1024 * 1024;

enum class ImageColour { Grey, Rgb };

enum class ImageEncoding {
  Flate,         // zlib-compressed samples, row after row
  FlatePngRows,  // a PNG's zlib stream: each row starts with its filter byte (PNG predictors)
  Jpeg,          // a baseline or progressive JPEG file (DCTDecode)
};

struct PdfImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ImageColour colour = ImageColour::Rgb;
  ImageEncoding encoding = ImageEncoding::Flate;
  std::vector<std::uint8_t> data;  // the image stream's bytes

  std::uint8_t components() const { return colour == ImageColour::Grey ? 1 : 3; }
};

// Prepares pictures one after another, keeping its buffers and compressors between
// them. Not for two threads at once.
class PagePictures {
 public:
  // `deflate_level` is the compression of decoded pictures: 1 (fastest) to 12.
  explicit PagePictures(int deflate_level = 1);
  ~PagePictures();
  PagePictures(const PagePictures&) = delete;
  PagePictures& operator=(const PagePictures&) = delete;

  // Fails with the decoder's message: "not a recognised picture", a corrupt file, or
  // one that would need more than kDecodeLimitBytes.
  Result<PdfImage> prepare(std::vector<std::uint8_t> file);

 private:
  struct Inflater;
  std::unique_ptr<Inflater> inflater_;
  Deflater deflater_;
  std::vector<std::uint8_t> scratch_;  // decoded rows, reused from page to page
};

}  // namespace quorvel::report_pdf
