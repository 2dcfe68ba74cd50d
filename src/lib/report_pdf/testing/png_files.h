#pragma once
// PNG files of every kind for tests and the benchmark, written with libpng from a
// picture given as RGBA pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::report_pdf::testing {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

struct PngKind {
  int colour_type = 2;  // 0 grey (from r), 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bit_depth = 8;    // 8 or 16 (palette: 8)
  bool interlaced = false;
  bool transparency_chunk = false;  // a tRNS chunk naming white transparent (grey and RGB)
  int compression_level = 6;
};

using Painter = std::function<Rgba(std::uint32_t x, std::uint32_t y)>;

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height, const Painter& paint,
                                     const PngKind& kind = {});

// PNG files put together chunk by chunk, for files no encoder would write.
std::vector<std::uint8_t> chunk(const std::string& type,
                                const std::vector<std::uint8_t>& data);  // length, type, data, CRC
std::vector<std::uint8_t> header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                                 std::uint8_t interlace = 0);  // the IHDR chunk
std::vector<std::uint8_t> png_of(
    const std::vector<std::vector<std::uint8_t>>& chunks);  // the signature, then the chunks
std::vector<std::uint8_t> zlib_compressed(const std::vector<std::uint8_t>& bytes);

// Squares of `block` pixels in colours that differ from each neighbour's, for
// comparing a rendered page with its picture away from the squares' edges.
Rgba block_colour(std::uint32_t x, std::uint32_t y, std::uint32_t block);

}  // namespace quorvel::report_pdf::testing
