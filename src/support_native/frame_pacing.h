#pragma once
// Timing rules of the capture: at most one frame per 50 ms reaches the encoder, an
// intra picture is requested at most every 2 s, and stats go out at most every 2 s.
#include <chrono>
#include <optional>

namespace quorvel::support {

using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr auto kFrameInterval = std::chrono::nanoseconds(50'000'000);
inline constexpr auto kKeyframeInterval = std::chrono::seconds(2);
inline constexpr auto kStatsInterval = std::chrono::seconds(2);

// A frame that arrives less than 50 ms after the last accepted one is skipped.
constexpr bool thinned_away(std::optional<SteadyTime> last_accepted, SteadyTime arrival) {
  return last_accepted && arrival - *last_accepted < kFrameInterval;
}

// The first accepted frame asks for an intra picture, then one every 2 whole seconds.
constexpr bool keyframe_due(std::optional<SteadyTime> last_request, SteadyTime arrival) {
  return !last_request ||
         std::chrono::duration_cast<std::chrono::seconds>(arrival - *last_request) >= kKeyframeInterval;
}

constexpr bool stats_due(SteadyTime last_stats, SteadyTime now) { return now - last_stats >= kStatsInterval; }

}  // namespace quorvel::support
