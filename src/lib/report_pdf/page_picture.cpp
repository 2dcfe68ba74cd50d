#include "lib/report_pdf/page_picture.h"

#include <libdeflate.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "lib/report_pdf/png_chunks.h"

namespace quorvel::report_pdf {

struct PagePictures::Inflater {
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  ~Inflater() { libdeflate_free_decompressor(decompressor); }
};

namespace {

bool starts_with(std::span<const std::uint8_t> file, std::string_view prefix, std::size_t at = 0) {
  return file.size() >= at + prefix.size() && std::memcmp(file.data() + at, prefix.data(), prefix.size()) == 0;
}

// Formats told by their first bytes that this export cannot take.
const char* other_picture_format(std::span<const std::uint8_t> file) {
  if (starts_with(file, "GIF87a") || starts_with(file, "GIF89a")) return "GIF";
  if (starts_with(file, "RIFF") && starts_with(file, "WEBP", 8)) return "WebP";
  if (starts_with(file, "BM")) return "BMP";
  if (starts_with(file, std::string_view("II*\0", 4)) || starts_with(file, std::string_view("MM\0*", 4))) return "TIFF";
  return nullptr;
}

Error too_large(std::uint32_t width, std::uint32_t height) {
  return fail("the picture (" + std::to_string(width) + " x " + std::to_string(height) +
              " pixels) would need more than 512 MiB to decode");
}

bool within_limit(std::uint32_t width, std::uint32_t height, unsigned bytes_per_pixel) {
  return std::uint64_t{width} * height * bytes_per_pixel <= kDecodeLimitBytes;
}

std::vector<std::uint8_t> joined(const std::vector<std::span<const std::uint8_t>>& pieces) {
  std::size_t size = 0;
  for (const auto& piece : pieces) size += piece.size();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  for (const auto& piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

// ---- JPEG: carried over; only its frame header is read.

Result<PdfImage> carry_jpeg(std::vector<std::uint8_t> file) {
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    if (file[at] != 0xFF) return fail("the JPEG data is corrupt (no marker where one belongs)");
    const std::uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, or scan data before any frame header
    const std::size_t length = (std::size_t{file[at + 2]} << 8) | file[at + 3];
    if (length < 2 || at + 2 + length > file.size())
      return fail("the JPEG data is corrupt (a segment runs past the end)");
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Baseline, extended and progressive Huffman frames are what PDF readers decode.
      if (marker > 0xC2) return fail("this kind of JPEG (arithmetic or lossless coding) cannot be exported");
      if (length < 8) return fail("the JPEG data is corrupt (a short frame header)");
      const std::uint8_t* header = file.data() + at + 4;
      PdfImage image;
      image.height = (std::uint32_t{header[1]} << 8) | header[2];
      image.width = (std::uint32_t{header[3]} << 8) | header[4];
      const std::uint8_t components = header[5];
      if (header[0] != 8) return fail("only 8-bit JPEG pictures can be exported");
      if (image.width == 0 || image.height == 0) return fail("the JPEG data is corrupt (no picture size)");
      if (components != 1 && components != 3)
        return fail("only greyscale and colour (RGB) JPEG pictures can be exported");
      if (!within_limit(image.width, image.height, components)) return too_large(image.width, image.height);
      image.colour = components == 1 ? ImageColour::Grey : ImageColour::Rgb;
      image.encoding = ImageEncoding::Jpeg;
      image.data = std::move(file);
      return image;
    }
    at += 2 + length;
  }
  return fail("the JPEG data is corrupt (no frame header)");
}

// ---- PNG through libpng: expanded to 8-bit grey, grey + alpha, RGB or RGBA.

struct PngDecode {
  std::span<const std::uint8_t> file;
  std::size_t read_at = 0;
  std::vector<std::uint8_t>* pixels = nullptr;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  unsigned channels = 0;
  char message[256] = {};
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngDecode*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void read_png_bytes(png_structp png, png_bytep out, std::size_t length) {
  auto* job = static_cast<PngDecode*>(png_get_io_ptr(png));
  if (job->file.size() - job->read_at < length) png_error(png, "the file ends early");
  std::memcpy(out, job->file.data() + job->read_at, length);
  job->read_at += length;
}

// libpng reports errors by a long jump back here; everything the decode changes lives
// in `job`, outside this frame, so nothing is left half-made when it jumps.
bool run_png_decode(PngDecode& job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, on_png_error, on_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &job, read_png_bytes);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  job.width = png_get_image_width(png, info);
  job.height = png_get_image_height(png, info);
  // The samples per pixel once expanded: checked before libpng allocates anything by the
  // picture's size.
  const int colour_type = png_get_color_type(png, info);
  const bool transparent_colour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  job.channels = (colour_type & PNG_COLOR_MASK_COLOR ? 3 : 1) +
                 ((colour_type & PNG_COLOR_MASK_ALPHA) || transparent_colour ? 1 : 0);
  if (!within_limit(job.width, job.height, job.channels)) {
    job.message[0] = '\0';  // the caller words this one
    png_longjmp(png, 2);
  }
  png_set_expand(png);    // palette to RGB, low bit depths to 8, tRNS to alpha
  png_set_scale_16(png);  // 16-bit samples to 8, rounded
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_channels(png, info) != job.channels) png_error(png, "unexpected samples per pixel");
  const std::size_t row_bytes = std::size_t{job.width} * job.channels;
  job.pixels->resize(row_bytes * job.height);
  job.rows.resize(job.height);
  for (std::size_t y = 0; y < job.height; ++y) job.rows[y] = job.pixels->data() + y * row_bytes;
  png_read_image(png, job.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Alpha flattened on white, as the page shows a picture drawn on white:
// colour x alpha + white x (1 - alpha), rounded. In place, since output never runs ahead of input.
std::size_t flatten_on_white(std::vector<std::uint8_t>& pixels, std::size_t count, unsigned channels) {
  const unsigned colours = channels - 1;
  std::uint8_t* out = pixels.data();
  const std::uint8_t* in = pixels.data();
  for (std::size_t i = 0; i < count; ++i, in += channels) {
    const unsigned alpha = in[colours];
    for (unsigned c = 0; c < colours; ++c)
      *out++ = static_cast<std::uint8_t>((in[c] * alpha + 255 * (255 - alpha) + 127) / 255);
  }
  return count * colours;
}

}  // namespace

PagePictures::PagePictures(int deflate_level) : inflater_(std::make_unique<Inflater>()), deflater_(deflate_level) {
  if (!inflater_->decompressor) throw std::bad_alloc();
}

PagePictures::~PagePictures() = default;

Result<PdfImage> PagePictures::prepare(std::vector<std::uint8_t> file) {
  if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return carry_jpeg(std::move(file));
  if (!has_png_signature(file)) {
    if (const char* format = other_picture_format(file))
      return fail(std::string("a ") + format + " picture cannot be exported; only PNG and JPEG pictures can");
    return fail("not a recognised picture (neither PNG nor JPEG)");
  }
  auto chunks = read_png_chunks(file);
  if (!chunks) return fail(chunks.error());
  const PngHeader& header = chunks.value().header;
  const bool carried = header.bit_depth == 8 && !header.interlaced && !chunks.value().transparency &&
                       (header.colour_type == 0 || header.colour_type == 2);
  if (carried) {
    // The zlib stream goes into the PDF as it is. It is inflated once here, so a
    // corrupt one is refused now rather than shown broken by the reader: it must give
    // exactly one filter byte (0 to 4) and one row of samples per line, and end there.
    if (!within_limit(header.width, header.height, header.channels())) return too_large(header.width, header.height);
    const std::size_t row_bytes = 1 + std::size_t{header.width} * header.channels();
    PdfImage image{header.width, header.height, header.colour_type == 0 ? ImageColour::Grey : ImageColour::Rgb,
                   ImageEncoding::FlatePngRows, joined(chunks.value().image_data)};
    scratch_.resize(row_bytes * header.height);
    std::size_t used = 0;
    const auto inflated = libdeflate_zlib_decompress_ex(inflater_->decompressor, image.data.data(), image.data.size(),
                                                        scratch_.data(), scratch_.size(), &used, nullptr);
    if (inflated != LIBDEFLATE_SUCCESS)
      return fail("the PNG data is corrupt (the image data does not inflate to the picture's size)");
    if (used != image.data.size()) return fail("the PNG data is corrupt (extra data after the image data)");
    for (std::size_t row = 0; row < header.height; ++row)
      if (scratch_[row * row_bytes] > 4) return fail("the PNG data is corrupt (an unknown row filter)");
    return image;
  }

  PngDecode job;
  job.file = file;
  job.pixels = &scratch_;
  if (!run_png_decode(job)) {
    if (job.message[0] == '\0' && job.width != 0) return too_large(job.width, job.height);
    return fail("the PNG data is corrupt (" + std::string(job.message[0] ? job.message : "cannot be decoded") + ")");
  }
  const std::size_t pixel_count = std::size_t{job.width} * job.height;
  const bool alpha = job.channels == 2 || job.channels == 4;
  const std::size_t size = alpha ? flatten_on_white(scratch_, pixel_count, job.channels) : pixel_count * job.channels;
  return PdfImage{job.width, job.height, job.channels <= 2 ? ImageColour::Grey : ImageColour::Rgb, ImageEncoding::Flate,
                  deflater_.compress(std::span(scratch_.data(), size))};
}

}  // namespace quorvel::report_pdf
