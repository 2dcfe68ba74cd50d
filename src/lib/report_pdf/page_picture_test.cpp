/*
 * Runs PNG and JPEG bytes through PagePictures::prepare() and checks the chosen encoding, colour
 * and size, or the exact text of a refusal. The first two tests also send the same bytes through a
 * whole ReportDocument, which is written to a temporary folder, checked by qpdf and rendered back
 * to pixels, so a picture is judged both as image data and by how it looks. The generated pictures
 * are flat blocks of colour, and one painter function serves as the encoder's source and as the
 * expected result. The tests need the external tools qpdf and convert.
 */
#include "lib/report_pdf/page_picture.h"

#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "base/testing/test_files.h"
#include "lib/report_pdf/report_document.h"
#include "lib/report_pdf/testing/pdf_tools.h"
#include "lib/report_pdf/testing/png_files.h"

namespace quorvel::report_pdf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Rgba;

// Both sides are multiples of kBlock, which gives 6 x 4 whole blocks. 16 is also a multiple of
// JPEG's 8 x 8 blocks, so a sample from the middle of a colour block stays clear of its
// neighbours.
constexpr std::uint32_t kWidth = 96, kHeight = 64, kBlock = 16;

// Blocks of colour whose alpha differs from block to block.
Rgba translucent_block(std::uint32_t x, std::uint32_t y) {
  Rgba colour = testing::block_colour(x, y, kBlock);
  // Block column 1, row 2 gets 61 + 58 = 119; column 5, row 0 gives 305, which wraps to 49. The
  // first block gets 0, so fully transparent pixels are covered too.
  colour.a = static_cast<std::uint8_t>(((x / kBlock) * 61 + (y / kBlock) * 29) % 256);
  return colour;
}

// The picture on white, as the page shows it.
Rgba on_white(const Rgba& c) {
  // The products are computed as int, so nothing overflows before the cast, and the 127 rounds to
  // the nearest value: v = 100 at alpha 61 gives (6100 + 49470 + 127) / 255 = 218. Alpha 0 gives
  // 255, and alpha 255 gives v back.
  auto mix = [&c](std::uint8_t v) { return static_cast<std::uint8_t>((v * c.a + 255 * (255 - c.a) + 127) / 255); };
  return {mix(c.r), mix(c.g), mix(c.b), 255};
}

// One page with the picture, written and rendered at one render pixel per picture pixel.
testing::Raster rendered(Bytes picture) {
  const quorvel::testing::TempFolder folder;
  ReportDocument document({"t", "p", {}, {}}, kWidth, kHeight);
  const auto added = document.add_page(std::move(picture), {});
  // Thrown, because googletest's ASSERT macros cannot be used in a function that returns a value;
  // the exception fails the calling test.
  if (!added) throw std::runtime_error(added.error());
  const auto path = folder.path() / "page.pdf";
  const auto pieces = document.finish();
  if (!write_file_atomically(path, pieces, 0600)) throw std::runtime_error("cannot write the PDF");
  const auto check = testing::run_tool("qpdf --check " + testing::quoted(path));
  EXPECT_EQ(check.exit_code, 0) << check.output;
  // The page size given to the document equals the picture size, so the scale is 1 and a picture
  // pixel takes 0.75 points, which is one pixel at 96 per inch.
  return testing::render_page(path, 1, 96);
}

TEST(PagePicture, EveryKindOfPngShowsItsPixelsFlattenedOnWhite) {
  struct Case {
    const char* name;
    testing::PngKind kind;
    testing::Painter paint;
    ImageEncoding encoding;  // carried over, or decoded and compressed again
    ImageColour colour;
  };
  const auto opaque = [](std::uint32_t x, std::uint32_t y) { return testing::block_colour(x, y, kBlock); };
  // Red is copied to all three channels, so the painter gives just what a grey PNG can hold and
  // serves unchanged as the expected colour.
  const auto grey = [](std::uint32_t x, std::uint32_t y) {
    const auto c = testing::block_colour(x, y, kBlock);
    return Rgba{c.r, c.r, c.r, 255};
  };
  const auto grey_translucent = [](std::uint32_t x, std::uint32_t y) {
    auto c = translucent_block(x, y);
    return Rgba{c.r, c.r, c.r, c.a};
  };
  // White marked transparent by tRNS: it stays white; everything else is opaque.
  const auto with_white = [](std::uint32_t x, std::uint32_t y) {
    // Blocks whose column and row add up to a multiple of 3, such as (0, 0) and (1, 2), are white.
    // Their alpha can stay 255 here because transparent white on white is white as well.
    return (x / kBlock + y / kBlock) % 3 == 0 ? Rgba{255, 255, 255, 255} : testing::block_colour(x, y, kBlock);
  };
  // A kind starts with PNG's colour type (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA),
  // followed by bits per sample, interlacing, a tRNS colour and the compression level. Types 0 and
  // 2 with none of the special settings keep their compressed rows, even when those are stored
  // uncompressed; the other kinds must come back decoded.
  const Case cases[] = {
      {"RGB", {2}, opaque, ImageEncoding::FlatePngRows, ImageColour::Rgb},
      {"grey", {0}, grey, ImageEncoding::FlatePngRows, ImageColour::Grey},
      {"RGB, stored without compression",
       {2, 8, false, false, 0},
       opaque,
       ImageEncoding::FlatePngRows,
       ImageColour::Rgb},
      {"RGB interlaced", {2, 8, true}, opaque, ImageEncoding::Flate, ImageColour::Rgb},
      {"RGB of 16 bits", {2, 16}, opaque, ImageEncoding::Flate, ImageColour::Rgb},
      {"palette", {3}, opaque, ImageEncoding::Flate, ImageColour::Rgb},
      {"RGB with a transparent colour", {2, 8, false, true}, with_white, ImageEncoding::Flate, ImageColour::Rgb},
      {"RGBA", {6}, translucent_block, ImageEncoding::Flate, ImageColour::Rgb},
      {"RGBA of 16 bits, interlaced", {6, 16, true}, translucent_block, ImageEncoding::Flate, ImageColour::Rgb},
      {"grey with alpha", {4}, grey_translucent, ImageEncoding::Flate, ImageColour::Grey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = testing::encode_png(kWidth, kHeight, c.paint, c.kind);
    // A new object for each case keeps the buffers of the previous picture out of the result.
    PagePictures pictures;
    // prepare() takes its bytes by value, so `file` is copied here and is still whole for
    // rendered() below.
    const auto image = pictures.prepare(file);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image.value().encoding, c.encoding);
    EXPECT_EQ(image.value().colour, c.colour);
    EXPECT_EQ(image.value().width, kWidth);
    EXPECT_EQ(image.value().height, kHeight);

    const auto page = rendered(file);
    int mismatches = 0;
    // One sample from the middle of each block, 24 in all, avoids the edges, where a renderer may
    // blend neighbouring colours.
    for (std::uint32_t y = kBlock / 2; y < kHeight; y += kBlock)
      for (std::uint32_t x = kBlock / 2; x < kWidth; x += kBlock) {
        // The picture sits at the bottom of a taller page, while raster rows count from the top.
        // On a Letter page, 1056 pixels high at this resolution, picture row 8 is raster row 1000.
        const Rgba expected = on_white(c.paint(x, y)), seen = page.at(x, page.height - kHeight + y);
        // A difference of 1 in a channel is accepted, as blending and rendering may round
        // differently from on_white().
        if (std::abs(seen.r - expected.r) > 1 || std::abs(seen.g - expected.g) > 1 || std::abs(seen.b - expected.b) > 1)
          ++mismatches;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(PagePicture, AJpegIsCarriedOverAsItIs) {
  const Bytes png = testing::encode_png(
      kWidth, kHeight, [](std::uint32_t x, std::uint32_t y) { return testing::block_colour(x, y, kBlock); });
  const quorvel::testing::TempFolder folder;
  const auto png_path = folder.path() / "page.png", jpeg_path = folder.path() / "page.jpg";
  ASSERT_TRUE(write_file_atomically(png_path, png, 0600));
  // A missing tool or a failed conversion ends the test here, before the JPEG is read.
  ASSERT_EQ(testing::run_tool("convert " + testing::quoted(png_path) + " -quality 95 " + testing::quoted(jpeg_path))
                .exit_code,
            0);
  const std::string jpeg_text = quorvel::testing::read_text(jpeg_path);
  const Bytes jpeg(jpeg_text.begin(), jpeg_text.end());

  PagePictures pictures;
  const auto image = pictures.prepare(jpeg);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image.value().encoding, ImageEncoding::Jpeg);
  EXPECT_EQ(image.value().data, jpeg);
  EXPECT_EQ(image.value().width, kWidth);
  EXPECT_EQ(image.value().height, kHeight);
  const auto page = rendered(jpeg);
  const Rgba seen = page.at(kBlock / 2, page.height - kHeight + kBlock / 2);
  const Rgba expected = testing::block_colour(kBlock / 2, kBlock / 2, kBlock);
  // JPEG is lossy, so the colour is only compared roughly; the exact check is the byte comparison
  // of the data above.
  EXPECT_NEAR(seen.r, expected.r, 12);
  EXPECT_NEAR(seen.g, expected.g, 12);
  EXPECT_NEAR(seen.b, expected.b, 12);
}

TEST(PagePicture, RefusesWhatItCannotShowWithTheReason) {
  using testing::chunk;
  using testing::header;
  using testing::png_of;
  using testing::zlib_compressed;
  const Bytes end = chunk("IEND", {});
  // Two rows of 2 RGB pixels, each row behind its filter byte.
  const Bytes rows = {0, 1, 2, 3, 4, 5, 6, 1, 1, 2, 3, 4, 5, 6};
  // A row takes 1 + 2 x 3 = 7 bytes, so index 7 is the second row's filter byte. PNG defines
  // filters 0 to 4, which makes 9 unknown.
  Bytes bad_filter = rows;
  bad_filter[7] = 9;
  // The extra byte follows a complete zlib stream inside the same IDAT chunk, so the rows inflate
  // to the right size and only the leftover input gives it away.
  Bytes with_tail = zlib_compressed(rows);
  with_tail.push_back(0);
  const std::string corrupt = "the PNG data is corrupt (";
  const std::string not_inflating = corrupt + "the image data does not inflate to the picture's size)";
  struct Case {
    const char* name;
    Bytes file;
    std::string error;
  };
  // header() takes width, height, bit depth and colour type; type 2 leads to the carried-over
  // path, type 6 to decoding. `rows` has 14 bytes, while a height of 3 asks for 21 and a height of
  // 1 for 7. The oversized pictures hold a single byte of image data, so the expected message
  // requires the size check to come before inflating: 12000 x 12000 at 4 bytes a pixel is
  // 576,000,000, over the limit of 536,870,912, though 3 bytes a pixel would fit.
  const Case cases[] = {
      {"nothing", {}, "not a recognised picture (neither PNG nor JPEG)"},
      {"text", {'%', 'P', 'D', 'F'}, "not a recognised picture (neither PNG nor JPEG)"},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, "a GIF picture cannot be exported; only PNG and JPEG pictures can"},
      {"WebP",
       {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'},
       "a WebP picture cannot be exported; only PNG and JPEG pictures can"},
      {"carried, not zlib", png_of({header(2, 2, 8, 2), chunk("IDAT", {1, 2, 3, 4}), end}), not_inflating},
      {"carried, a row short", png_of({header(2, 3, 8, 2), chunk("IDAT", zlib_compressed(rows)), end}), not_inflating},
      {"carried, a row over", png_of({header(2, 1, 8, 2), chunk("IDAT", zlib_compressed(rows)), end}), not_inflating},
      {"carried, unknown filter", png_of({header(2, 2, 8, 2), chunk("IDAT", zlib_compressed(bad_filter)), end}),
       corrupt + "an unknown row filter)"},
      {"carried, data after the stream", png_of({header(2, 2, 8, 2), chunk("IDAT", with_tail), end}),
       corrupt + "extra data after the image data)"},
      {"carried, too large", png_of({header(20000, 20000, 8, 2), chunk("IDAT", {1}), end}),
       "the picture (20000 x 20000 pixels) would need more than 512 MiB to decode"},
      {"decoded, too large", png_of({header(12000, 12000, 8, 6), chunk("IDAT", {1}), end}),
       "the picture (12000 x 12000 pixels) would need more than 512 MiB to decode"},
      // Refused before libpng allocates even one row of it.
      {"decoded, one row too wide", png_of({header(2000000000, 1, 16, 6), chunk("IDAT", {1}), end}),
       "the picture (2000000000 x 1 pixels) would need more than 512 MiB to decode"},
      {"JPEG without a frame",
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0, 0, 0xFF, 0xD9},
       "the JPEG data is corrupt (no frame header)"},
      {"JPEG, lossless",
       {0xFF, 0xD8, 0xFF, 0xC3, 0x00, 0x0B, 8, 0, 1, 0, 1, 1, 1, 0x11, 0},
       "this kind of JPEG (arithmetic or lossless coding) cannot be exported"},
      {"JPEG, CMYK",
       {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 8, 0, 1, 0, 1, 4, 1, 0x11, 0},
       "only greyscale and colour (RGB) JPEG pictures can be exported"},
  };
  // One object takes all the refusals and then the good picture at the end, which shows that a
  // failed prepare() does not spoil the next one.
  PagePictures pictures;
  for (const auto& c : cases) {
    const auto image = pictures.prepare(c.file);
    ASSERT_FALSE(image) << c.name;
    EXPECT_EQ(image.error(), c.error) << c.name;
  }
  // A decoded picture whose data is broken: libpng's own words.
  const auto broken = pictures.prepare(png_of({header(2, 2, 8, 6), chunk("IDAT", {1, 2, 3, 4}), end}));
  ASSERT_FALSE(broken);
  // Only the start is compared, since the rest of the wording belongs to libpng and may differ
  // between its versions.
  EXPECT_TRUE(broken.error().starts_with(corrupt)) << broken.error();
  // What the rows above make when nothing is wrong.
  EXPECT_TRUE(pictures.prepare(png_of({header(2, 2, 8, 2), chunk("IDAT", zlib_compressed(rows)), end})));
}

}  // namespace
}  // namespace quorvel::report_pdf
