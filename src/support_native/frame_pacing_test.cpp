#include "support_native/frame_pacing.h"

#include <gtest/gtest.h>

namespace quorvel::support {
namespace {

using std::chrono::nanoseconds;
const SteadyTime kStart{std::chrono::seconds(100)};

TEST(FramePacing, ThinsFramesCloserThanFiftyMilliseconds) {
  EXPECT_FALSE(thinned_away(std::nullopt, kStart));  // the first frame is always taken
  EXPECT_TRUE(thinned_away(kStart, kStart + nanoseconds(30'000'000)));
  EXPECT_TRUE(thinned_away(kStart, kStart + nanoseconds(49'999'999)));
  EXPECT_FALSE(thinned_away(kStart, kStart + nanoseconds(50'000'000)));
  EXPECT_FALSE(thinned_away(kStart, kStart + std::chrono::seconds(1) + nanoseconds(10)));
}

TEST(FramePacing, RequestsKeyframesFirstThenEveryTwoWholeSeconds) {
  EXPECT_TRUE(keyframe_due(std::nullopt, kStart));
  EXPECT_FALSE(keyframe_due(kStart, kStart + nanoseconds(1'999'999'999)));
  EXPECT_TRUE(keyframe_due(kStart, kStart + std::chrono::seconds(2)));
}

TEST(FramePacing, ReportsStatsAfterTwoSeconds) {
  EXPECT_FALSE(stats_due(kStart, kStart + std::chrono::milliseconds(1999)));
  EXPECT_TRUE(stats_due(kStart, kStart + std::chrono::seconds(2)));
}

}  // namespace
}  // namespace quorvel::support
