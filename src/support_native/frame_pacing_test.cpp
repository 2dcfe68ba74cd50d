/*
 * Checks the pacing rules at their exact boundaries. They are pure functions of two time points,
 * so fixed times stand in for a clock and nothing sleeps.
 */
#include "support_native/frame_pacing.h"

#include <gtest/gtest.h>

namespace quorvel::support {
namespace {

using std::chrono::nanoseconds;
// Any fixed point would do, since the rules look only at differences.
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
  // One nanosecond short of 2 s is cut to 1 whole second, so it is not yet due.
  EXPECT_FALSE(keyframe_due(kStart, kStart + nanoseconds(1'999'999'999)));
  EXPECT_TRUE(keyframe_due(kStart, kStart + std::chrono::seconds(2)));
}

TEST(FramePacing, ServesTheReceiversKeyframeRequestsAtMostEveryHalfSecond) {
  struct Case {
    std::optional<SteadyTime> last_request;
    SteadyTime arrival;
    bool allowed;
  };
  // Covers no earlier request, the same instant, 1 ns short of the spacing, exactly on it, and
  // well past it.
  const Case cases[] = {
      {std::nullopt, kStart, true},
      {kStart, kStart, false},
      {kStart, kStart + nanoseconds(499'999'999), false},
      {kStart, kStart + std::chrono::milliseconds(500), true},
      {kStart, kStart + std::chrono::seconds(3), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(requested_keyframe_allowed(c.last_request, c.arrival), c.allowed)
        << (c.arrival - kStart).count() << " ns after the last request";
}

TEST(FramePacing, ReportsStatsAfterTwoSeconds) {
  // The limit itself counts as due: 1999 ms is too early and 2000 ms is enough.
  EXPECT_FALSE(stats_due(kStart, kStart + std::chrono::milliseconds(1999)));
  EXPECT_TRUE(stats_due(kStart, kStart + std::chrono::seconds(2)));
}

}  // namespace
}  // namespace quorvel::support
