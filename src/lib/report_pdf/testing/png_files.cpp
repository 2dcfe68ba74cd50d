/*
 * Builds PNG files in memory in two ways. encode_png paints each pixel through a callback into one
 * sample buffer, then lets libpng write it, with append collecting the bytes in the result vector.
 * The other way joins hand-made pieces: header and zlib_compressed supply contents, chunk frames
 * them with length and CRC, and png_of puts the signature in front. Those pieces are not checked
 * for validity, so a test can build broken files from them.
 */
#include "lib/report_pdf/testing/png_files.h"

#include <png.h>
#include <zlib.h>

#include <map>
#include <stdexcept>

namespace quorvel::report_pdf::testing {

namespace {

// libpng calls this for each piece of output; the io pointer is the vector that encode_png passed
// to png_set_write_fn.
void append(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush(png_structp) {}

// libpng requires that its error handler does not return, so this one leaves by throwing.
void on_error(png_structp, png_const_charp message) { throw std::runtime_error(message); }

}  // namespace

std::vector<std::uint8_t> chunk(const std::string& type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  auto put32 = [&out](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  // The length counts only the data, while the CRC covers type and data but not the length, so
  // this marks where the checksummed part starts.
  const std::size_t typed_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(static_cast<std::uint32_t>(crc32(0, out.data() + typed_at, static_cast<uInt>(out.size() - typed_at))));
  return out;
}

std::vector<std::uint8_t> header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                                 std::uint8_t interlace) {
  std::vector<std::uint8_t> data;
  for (const std::uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(value >> shift));
  // After the two four-byte sizes come five single bytes, 13 in all; the two zeros are the
  // compression and filter methods, for which PNG defines only 0.
  for (const std::uint8_t byte : {depth, colour, std::uint8_t{0}, std::uint8_t{0}, interlace}) data.push_back(byte);
  return chunk("IHDR", data);
}

std::vector<std::uint8_t> png_of(const std::vector<std::vector<std::uint8_t>>& chunks) {
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (const auto& c : chunks) file.insert(file.end(), c.begin(), c.end());
  return file;
}

std::vector<std::uint8_t> zlib_compressed(const std::vector<std::uint8_t>& bytes) {
  // compressBound gives the worst-case size to allocate; compress2 then overwrites `size` with the
  // length really used, and the resize cuts the rest off.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 6);
  out.resize(size);
  return out;
}

Rgba block_colour(std::uint32_t x, std::uint32_t y, std::uint32_t block) {
  // Stepping one block sideways or down flips the parity of bx + by, so blue jumps between 20 and
  // 220; diagonal neighbours share blue but differ in green. With block 10, pixel (25, 10) lies in
  // block (2, 1) and gets (117, 137, 220). `block` must not be 0.
  const std::uint32_t bx = x / block, by = y / block;
  return {static_cast<std::uint8_t>((bx * 53 + by * 11) % 256), static_cast<std::uint8_t>((by * 97 + 40) % 256),
          static_cast<std::uint8_t>(((bx + by) % 2) * 200 + 20), 255};
}

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height, const Painter& paint,
                                     const PngKind& kind) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append, flush);
  png_set_compression_level(png, kind.compression_level);
  png_set_IHDR(png, info, width, height, kind.bit_depth, kind.colour_type,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);

  // Samples per pixel; a palette picture stores one index. This sets both the buffer size and the
  // row stride below, so it must agree with the number of bytes the switch writes.
  const int samples = kind.colour_type == 2 ? 3 : kind.colour_type == 4 ? 2 : kind.colour_type == 6 ? 4 : 1;
  const int bytes_per_sample = kind.bit_depth == 16 ? 2 : 1;
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * samples * bytes_per_sample);
  std::map<std::uint32_t, std::uint8_t> palette_index;
  std::vector<png_color> palette;
  std::size_t at = 0;
  auto put = [&](std::uint8_t value) {
    if (bytes_per_sample == 2) pixels[at++] = value;  // value x 257: the high byte and the low byte alike
    pixels[at++] = value;
  };
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgba c = paint(x, y);
      switch (kind.colour_type) {
        case 0:
          put(c.r);
          break;
        case 2:
          put(c.r);
          put(c.g);
          put(c.b);
          break;
        case 4:
          put(c.r);
          put(c.a);
          break;
        case 6:
          put(c.r);
          put(c.g);
          put(c.b);
          put(c.a);
          break;
        case 3: {
          // Packs the colour into 24 bits as the map key; alpha is left out, so colours differing
          // only in alpha share an entry.
          const std::uint32_t key = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
          auto found = palette_index.find(key);
          if (found == palette_index.end()) {
            // An index is one byte, so 256 entries (0 to 255) is the limit.
            if (palette.size() == 256) throw std::runtime_error("more than 256 colours for a palette");
            // The palette size before the push is the index of the new entry, so the map and the
            // palette must grow together.
            found = palette_index.emplace(key, static_cast<std::uint8_t>(palette.size())).first;
            palette.push_back({c.r, c.g, c.b});
          }
          pixels[at++] = found->second;
          break;
        }
        default:
          throw std::runtime_error("unknown colour type");
      }
    }
  // The palette is known only once every pixel is painted, and it must be set before
  // png_write_info, which writes the chunks that precede the image data.
  if (kind.colour_type == 3) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (kind.transparency_chunk) {
    png_color_16 white{0, 255, 255, 255, 255};
    // 16-bit samples repeat their byte, so white is 255 x 257 = 65535 and the transparent colour
    // has to match that.
    if (kind.bit_depth == 16) white = {0, 65535, 65535, 65535, 65535};
    png_set_tRNS(png, info, nullptr, 0, &white);
  }
  png_write_info(png, info);
  // png_write_image takes the whole picture as row pointers, which lets libpng make all the passes
  // of an interlaced file itself.
  std::vector<png_bytep> rows(height);
  const std::size_t row_bytes = std::size_t{width} * samples * bytes_per_sample;
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = pixels.data() + y * row_bytes;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace quorvel::report_pdf::testing
