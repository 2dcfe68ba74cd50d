#pragma once
// Timing rules of the capture: at most one frame per 50 ms reaches the encoder, an
// intra picture is scheduled every 2 s, the receiver's requests for one are served at
// most once per 500 ms, and stats go out at most every 2 s.
#include <chrono>
#include <optional>

namespace quorvel::support {

using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr auto kFrameInterval = std::chrono::nanoseconds(50'000'000);
inline constexpr auto kKeyframeInterval = std::chrono::seconds(2);
inline constexpr auto kRequestedKeyframeSpacing = std::chrono::milliseconds(500);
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

// A receiver on a lossy link asks for a full picture after every loss it cannot repair;
// serving each would turn the stream into intra pictures only. A request is served
// once 500 ms have passed since the last intra picture made for a request; until then
// it waits. The 2-second schedule runs on its own.
constexpr bool requested_keyframe_allowed(std::optional<SteadyTime> last_served, SteadyTime arrival) {
  return !last_served || arrival - *last_served >= kRequestedKeyframeSpacing;
}

constexpr bool stats_due(SteadyTime last_stats, SteadyTime now) { return now - last_stats >= kStatsInterval; }

}  // namespace quorvel::support
