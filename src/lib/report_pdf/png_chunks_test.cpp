/*
 * Feeds read_png_chunks one file from a real encoder and others put together chunk by chunk with
 * png_of, chunk and header, then checks what it reads or why it refuses. Refusals are compared by
 * their whole text, so a change of wording in the reader shows up here as well as a change of
 * rule.
 */
#include "lib/report_pdf/png_chunks.h"

#include <gtest/gtest.h>

#include "lib/report_pdf/testing/png_files.h"

namespace quorvel::report_pdf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::chunk;
using testing::header;
using testing::png_of;

TEST(PngChunks, ReadsTheHeaderAndTheImageDataOfARealFile) {
  // The red value is x, which stays below 30 and so fits a byte. With every pixel opaque the file
  // needs no alpha, and plain RGB with three channels is expected below.
  const auto file = testing::encode_png(30, 20, [](std::uint32_t x, std::uint32_t) {
    return testing::Rgba{std::uint8_t(x), 0, 0, 255};
  });
  const auto chunks = read_png_chunks(file);
  ASSERT_TRUE(chunks) << chunks.error();
  EXPECT_EQ(chunks.value().header.width, 30u);
  EXPECT_EQ(chunks.value().header.height, 20u);
  EXPECT_EQ(chunks.value().header.bit_depth, 8);
  EXPECT_EQ(chunks.value().header.colour_type, 2);
  EXPECT_EQ(chunks.value().header.channels(), 3);
  EXPECT_FALSE(chunks.value().header.interlaced);
  EXPECT_FALSE(chunks.value().transparency);
  // How many IDAT chunks the encoder writes is left open; the hand-made file below pins the
  // splitting.
  ASSERT_FALSE(chunks.value().image_data.empty());

  // IDAT split in two is one stream in two pieces; a tRNS chunk is noticed.
  const Bytes split = png_of({header(1, 1, 8, 2), chunk("tRNS", {0, 0, 0, 0, 0, 0}), chunk("IDAT", {1, 2}),
                              chunk("IDAT", {3}), chunk("IEND", {})});
  const auto two = read_png_chunks(split);
  ASSERT_TRUE(two) << two.error();
  ASSERT_EQ(two.value().image_data.size(), 2u);
  // The pieces are spans, which own no bytes, so `split` has to live until this comparison is
  // done.
  EXPECT_EQ(Bytes(two.value().image_data[1].begin(), two.value().image_data[1].end()), Bytes{3});
  EXPECT_TRUE(two.value().transparency);
}

TEST(PngChunks, RefusesEveryBrokenStructureWithItsReason) {
  // These three bytes need not be a real zlib stream, since the reader looks at chunks and not at
  // pixels.
  const Bytes idat = chunk("IDAT", {1, 2, 3});
  const Bytes end = chunk("IEND", {});
  Bytes bad_crc = png_of({header(2, 2, 8, 2), idat, end});
  bad_crc[8 + 25 + 8] ^= 0x01;  // the first byte of the IDAT chunk's data
  Bytes truncated = png_of({header(2, 2, 8, 2), idat, end});
  // IEND takes 12 bytes (length 4, type 4, CRC 4, no data). Cutting 5 leaves 7, so the file stops
  // within the type field.
  truncated.resize(truncated.size() - 5);
  struct Case {
    const char* name;
    Bytes file;
    std::string error;
  };
  const std::string corrupt = "the PNG data is corrupt (";
  // The case of a type's first letter decides what happens to an unknown chunk: upper case, as in
  // ABCD, is critical and refused; lower case, as in zzZz below, is ancillary. The digit in ab1d
  // breaks the rule that a type is made of letters.
  const Case cases[] = {
      {"no signature", Bytes{1, 2, 3}, "not a PNG file"},
      {"bad CRC", bad_crc, corrupt + "a CRC does not match in chunk IDAT)"},
      {"truncated", truncated, corrupt + "the file ends inside a chunk)"},
      {"no IEND", png_of({header(2, 2, 8, 2), idat}), corrupt + "the file ends inside a chunk)"},
      {"IDAT first", png_of({idat, header(2, 2, 8, 2), end}), corrupt + "the first chunk is not IHDR)"},
      {"zero width", png_of({header(0, 2, 8, 2), idat, end}), corrupt + "invalid picture size)"},
      {"RGB of 4 bits", png_of({header(2, 2, 4, 2), idat, end}), corrupt + "invalid colour type or bit depth)"},
      {"colour type 5", png_of({header(2, 2, 8, 5), idat, end}), corrupt + "invalid colour type or bit depth)"},
      {"interlace 2", png_of({header(2, 2, 8, 2, 2), idat, end}), corrupt + "unknown interlace method)"},
      {"no IDAT", png_of({header(2, 2, 8, 2), end}), corrupt + "no IDAT chunk)"},
      {"IDAT apart", png_of({header(2, 2, 8, 2), idat, chunk("tEXt", {'a', 0, 'b'}), idat, end}),
       corrupt + "the IDAT chunks are not consecutive)"},
      {"palette without PLTE", png_of({header(2, 2, 8, 3), idat, end}),
       corrupt + "no PLTE chunk before the image data)"},
      {"unknown critical chunk", png_of({header(2, 2, 8, 2), chunk("ABCD", {}), idat, end}),
       corrupt + "unknown critical chunk ABCD)"},
      {"invalid type", png_of({header(2, 2, 8, 2), chunk("ab1d", {}), idat, end}),
       corrupt + "a chunk has an invalid type)"},
  };
  for (const auto& c : cases) {
    const auto read = read_png_chunks(c.file);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error(), c.error) << c.name;
  }
  // Ancillary chunks it does not know are passed over.
  EXPECT_TRUE(read_png_chunks(png_of({header(2, 2, 8, 2), chunk("zzZz", {9}), idat, end})));
}

}  // namespace
}  // namespace quorvel::report_pdf
