/*
 * Checks the start code scan on small hand-made buffers, including empty and cut-off ones, and
 * then the exact text made from a scan result.
 */
#include "support_native/nal_inspection.h"

#include <gtest/gtest.h>

namespace quorvel::support {
namespace {

TEST(InspectStream, ListsNalTypesAfterEachStartCode) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool annex_b;
    std::vector<int> types;
  };
  // In the fourth case the leading 0x65 precedes any start code, so it is not listed and annex_b
  // stays false, yet the later unit still counts: 0x41 & 0x1F = 1.
  const Case cases[] = {
      {{0, 0, 1, 0x65}, true, {5}},
      {{0, 0, 1}, true, {}},  // too short to hold a type
      {{0, 0, 0, 1, 0x67, 0xAA, 0, 0, 0, 1, 0x68, 0xBB, 0, 0, 1, 0x65, 0x88}, true, {7, 8, 5}},
      {{0x65, 0, 0, 1, 0x41, 0x9A}, false, {1}},
      {{0, 0, 0, 1}, true, {}},  // a start code with nothing after it
      {{}, false, {}},
      {{0, 0, 2, 0x65}, false, {}},
  };
  for (const auto& c : cases) {
    const auto inspection = inspect_stream(c.bytes);
    EXPECT_EQ(inspection.annex_b, c.annex_b);
    EXPECT_EQ(inspection.nal_types, c.types);
  }
}

// The second input is too short for a start code, which shows that an empty list still prints its
// brackets.
TEST(Summarize, WritesFlagsAndTypesInTheDiagnosticForm) {
  const std::vector<std::uint8_t> bytes = {0, 0, 0, 1, 0x67, 0, 0, 0, 1, 0x68, 0, 0, 1, 0x65, 0x11};
  EXPECT_EQ(summarize(inspect_stream(bytes)), "annexB=true, nalTypes=[7, 8, 5], hasSps=true, hasPps=true, hasIdr=true");
  EXPECT_EQ(summarize(inspect_stream(std::vector<std::uint8_t>{1, 2})),
            "annexB=false, nalTypes=[], hasSps=false, hasPps=false, hasIdr=false");
}

}  // namespace
}  // namespace quorvel::support
