#pragma once
// What happens to each frame of a capture: thinning, keyframe requests, reading the
// pixels, the debug picture, scaling and conversion, encoding, and handing the
// access unit to the track, with the counters reported as "capture:stats".
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/window_capture.h"
#include "support_native/capture_stats.h"
#include "support_native/diagnostics.h"
#include "support_native/frame_pacing.h"
#include "support_native/h264_encoder.h"
#include "support_native/native_support_state.h"

namespace quorvel::support {

struct FrameHandlerContext {
  Diagnostics diagnostics;
  SharedFlag save_next_frame;
  SharedFlag keyframe_wanted;
  // Hands an access unit on (to a sample-writing task); must not block.
  std::function<void(std::vector<std::uint8_t> access_unit, bool keyframe)> send;
  // The private folder for debug pictures, made when the first one is saved.
  std::function<Result<std::filesystem::path>()> debug_folder;
  std::function<SteadyTime()> now = [] { return std::chrono::steady_clock::now(); };
  // Samples the track left out (counted by the sample writes), for the stats.
  SharedCount samples_dropped = std::make_shared<std::atomic<std::uint64_t>>(0);
};

class FrameHandler final : public platform::FrameConsumer {
 public:
  FrameHandler(FrameHandlerContext context, std::unique_ptr<H264Encoder> encoder);

  Outcome on_frame(SteadyTime arrival, platform::ArrivedFrame& frame) override;
  // Reported as "capture:failed" with the error as detail.
  void on_capture_failed(const std::string& error) override;

  const CaptureCounters& counters() const { return counters_; }

 private:
  void request_keyframe_if_due(SteadyTime arrival);
  void save_debug_picture(PictureSize size);
  Outcome handle_output(Result<EncodedPicture> output, PictureSize captured);
  void report_stats_if_due(SteadyTime now);

  FrameHandlerContext context_;
  std::unique_ptr<H264Encoder> encoder_;
  CaptureCounters counters_;
  bool first_frame_received_ = false;
  std::optional<SteadyTime> last_accepted_;
  std::optional<SteadyTime> last_keyframe_request_;
  std::optional<SteadyTime> last_served_request_;  // of the agent's requests
  SteadyTime last_stats_;
  std::vector<std::uint8_t> packed_;
  NearestRows scaled_rows_;
  I420Picture picture_;
};

}  // namespace quorvel::support
