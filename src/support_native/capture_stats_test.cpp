/*
 * Compares the whole JSON text for untouched and for filled counters, so key order, spacing and
 * null are all fixed by it.
 */
#include "support_native/capture_stats.h"

#include <gtest/gtest.h>

namespace quorvel::support {
namespace {

TEST(StatsDetail, WritesTheCountersInAlphabeticalOrder) {
  CaptureCounters counters;
  EXPECT_EQ(stats_detail(counters),
            R"({"bytesEncodedTotal":0,"encodeErrors":0,"firstFrameEncodedAt":null,"framesEncoded":0,)"
            R"("framesReceived":0,"framesSkipped":0,"lastEncodedBytes":0,"lastHeight":0,"lastWidth":0,)"
            R"("samplesDropped":0})");
  // The values follow the order of the struct's fields, not of the JSON keys: 1300 is the width
  // and 820 the height, though lastHeight is printed first.
  counters = {41, 1, 39, 0, 123456, 2048, 1300, 820, 1'700'000'000'000, 3};
  EXPECT_EQ(stats_detail(counters),
            R"({"bytesEncodedTotal":123456,"encodeErrors":0,"firstFrameEncodedAt":1700000000000,"framesEncoded":39,)"
            R"("framesReceived":41,"framesSkipped":1,"lastEncodedBytes":2048,"lastHeight":820,"lastWidth":1300,)"
            R"("samplesDropped":3})");
}

}  // namespace
}  // namespace quorvel::support
