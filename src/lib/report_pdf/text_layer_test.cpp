#include "lib/report_pdf/text_layer.h"

#include <gtest/gtest.h>

namespace quorvel::report_pdf {
namespace {

TEST(TextLayer, CodesCoverEveryCharacterAndTheirMapReadsThemBack) {
  TextCodes codes;
  // Latin, a CJK character, two characters beyond the plane (one twice), a tab.
  EXPECT_EQ(codes.encode("Aé\t東😀🎉😀"), (std::vector<std::uint16_t>{0x41, 0xE9, 0x20, 0x6771, 0xD800, 0xD801, 0xD800}));
  const std::string cmap = codes.to_unicode_cmap();
  EXPECT_NE(cmap.find("2 beginbfrange\n<0000> <00FF> <0000>\n<6700> <67FF> <6700>\nendbfrange\n"), std::string::npos)
      << cmap;
  EXPECT_NE(cmap.find("2 beginbfchar\n<D801> <D83CDF89>\n<D800> <D83DDE00>\nendbfchar\n"), std::string::npos) << cmap;
  EXPECT_NE(cmap.find("<0000> <FFFF>\nendcodespacerange"), std::string::npos);
}

TEST(TextLayer, CmapSectionsHoldAtMostAHundredEntries) {
  TextCodes codes;
  std::string text;
  for (char32_t row = 1; row <= 150; ++row) {  // one character in each of 150 rows of 256 codes
    const char32_t point = row * 0x100 + 0x41;
    text += static_cast<char>(point < 0x800 ? 0xC0 | (point >> 6) : 0xE0 | (point >> 12));
    if (point >= 0x800) text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
  EXPECT_EQ(codes.encode(text).size(), 150u);
  const std::string cmap = codes.to_unicode_cmap();
  EXPECT_NE(cmap.find("100 beginbfrange\n<0100> <01FF> <0100>\n"), std::string::npos) << cmap;
  EXPECT_NE(cmap.find("endbfrange\n50 beginbfrange\n<6500> <65FF> <6500>\n"), std::string::npos) << cmap;
}

TEST(TextLayer, RunsArePlacedFromTheirBoxesAndStretchedToTheirWidth) {
  TextCodes codes;
  const TextFrame letter{0.75, 0.75, 792};
  struct Case {
    TextRun run;
    std::string operators;
  };
  const Case cases[] = {
      // 5 glyphs of half an em at 15 pt are 37.5 pt wide; the run is 45 pt: 120 %.
      {{"Total", 100, 200, 60, 20}, "/F0 15 Tf 120 Tz 1 0 0 1 75 630 Tm <0054006F00740061006C> Tj\n"},
      // A space is a quarter of an em, a CJK character a whole one: 1.75 em at 7.5 pt.
      {{"a 東", 0, 0, 17.5, 10}, "/F0 7.5 Tf 100 Tz 1 0 0 1 0 786 Tm <006100206771> Tj\n"},
      {{"ab", 0, 0, 7.5, 10}, "/F0 7.5 Tf 75 Tz 1 0 0 1 0 786 Tm <00610062> Tj\n"},
  };
  for (const auto& c : cases) {
    const TextRun runs[] = {c.run};
    EXPECT_EQ(text_layer_operators(runs, letter, codes, "F0"), "BT\n3 Tr\n" + c.operators + "ET\n") << c.run.text;
  }
  // Nothing to find: no text, no width, no size.
  const TextRun empty[] = {{"", 1, 1, 5, 5}, {"a", 1, 1, 0, 5}, {"a", 1, 1, 5, 0}};
  EXPECT_EQ(text_layer_operators(empty, letter, codes, "F0"), "");
}

}  // namespace
}  // namespace quorvel::report_pdf
