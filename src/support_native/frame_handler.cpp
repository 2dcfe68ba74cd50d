/*
 * Takes a captured frame from arrival to a sent H.264 access unit, or drops it early if it comes
 * too soon. on_frame decides on thinning and keyframes first, then reads the pixels, converts and
 * encodes them, and passes the result to handle_output, which counts, reports and sends. The save
 * and keyframe flags are atomics shared with whoever raises them, and this code lowers them. A
 * failed Outcome is returned for unreadable pixels and for encoder errors; trouble with the debug
 * picture is only reported.
 */
#include "support_native/frame_handler.h"

#include "support_native/debug_frame.h"
#include "support_native/i420_conversion.h"
#include "support_native/nal_inspection.h"

namespace quorvel::support {

namespace {
std::string size_text(PictureSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }
}  // namespace

// The parameter has been moved from, so the clock is read through context_, which is declared
// before last_stats_ and thus already built. The first stats are due 2 s after construction, not
// after the first frame.
FrameHandler::FrameHandler(FrameHandlerContext context, std::unique_ptr<H264Encoder> encoder)
    : context_(std::move(context)), encoder_(std::move(encoder)), last_stats_(context_.now()) {}

Outcome FrameHandler::on_frame(SteadyTime arrival, platform::ArrivedFrame& frame) {
  const auto& diagnostics = context_.diagnostics;
  ++counters_.frames_received;
  if (!first_frame_received_) {
    first_frame_received_ = true;
    diagnostics.emit("capture:first-frame-received", DiagnosticStatus::Ok, "First native capture frame received");
  }
  // The gap is measured from the last accepted frame, not the last arrival: with frames at 0, 30
  // and 50 ms, the one at 30 is skipped and the one at 50 is taken.
  if (thinned_away(last_accepted_, arrival)) {
    ++counters_.frames_skipped;
    report_stats_if_due(arrival);
    return succeeded();
  }
  last_accepted_ = arrival;
  // Must come before encode(), so that the forced intra picture is this frame and not the next.
  request_keyframe_if_due(arrival);

  auto read = frame.read_rgba(packed_);
  if (!read) return fail(read.error());  // ends the capture; the session stays until stopped
  const PictureSize captured{read.value().width, read.value().height};
  counters_.last_width = captured.width;
  counters_.last_height = captured.height;

  // Scaling writes to its own rows, so the packed pixels stay intact for the picture. The
  // picture is written after the frame has gone to the agent: a session's first frame
  // is always saved, and it should not wait for the PNG and the disk.
  const bool save = context_.save_next_frame->exchange(false);
  scale_and_convert(packed_, captured, scaled_rows_, picture_);
  auto outcome = handle_output(encoder_->encode(picture_), captured);
  // Runs even when the outcome holds an encoder error. The exchange above read and lowered the
  // flag in one step, so a request raised from then on stays up for a later frame.
  if (save) save_debug_picture(captured);
  return outcome;
}

void FrameHandler::request_keyframe_if_due(SteadyTime arrival) {
  // A request that comes too soon stays raised until it may be served; a scheduled
  // intra picture made meanwhile serves it.
  const bool wanted = context_.keyframe_wanted->load();
  const bool requested = wanted && requested_keyframe_allowed(last_served_request_, arrival);
  // Either reason is enough. With an intra picture at 0 ms and a first request seen at 100 ms,
  // nothing has been served yet, so the frame at 100 ms is forced although the schedule is not
  // due.
  if (!requested && !keyframe_due(last_keyframe_request_, arrival)) return;
  // The flag is lowered only if it was seen raised; one raised just after the load stays up for
  // the next accepted frame.
  if (wanted) {
    context_.keyframe_wanted->store(false);
    last_served_request_ = arrival;
  }
  encoder_->force_idr();
  // Set for both reasons, so a served request also restarts the 2 s schedule: served at 100 ms,
  // the next scheduled one is due at 2100 ms.
  last_keyframe_request_ = arrival;
  context_.diagnostics.emit("encoder:keyframe-requested", DiagnosticStatus::Ok, "Requested H.264 intra frame");
}

void FrameHandler::save_debug_picture(PictureSize size) {
  // The lambda folds a missing folder and a failed write into one Result, so each attempt ends in
  // exactly one of the two events below.
  auto saved = [&]() -> Result<std::filesystem::path> {
    auto folder = context_.debug_folder();
    if (!folder) return fail(folder.error());
    const auto path = debug_frame_path(folder.value(), context_.diagnostics.session_id(),
                                       unix_millis(std::chrono::system_clock::now()));
    auto written = save_debug_frame(path, packed_, size);
    // Older pictures are pruned only after a successful write, so a failed one costs none of them.
    if (written) keep_newest_debug_frames(folder.value(), kKeptDebugFrames);
    return written;
  }();
  if (saved)
    context_.diagnostics.emit("capture:debug-frame-saved", DiagnosticStatus::Ok, "Saved native capture debug frame",
                              saved.value().string());
  else
    context_.diagnostics.emit("capture:debug-frame-save-failed", DiagnosticStatus::Warning,
                              "Failed to save native capture debug frame", saved.error());
}

Outcome FrameHandler::handle_output(Result<EncodedPicture> output, PictureSize captured) {
  const auto& diagnostics = context_.diagnostics;
  if (!output) {
    ++counters_.encode_errors;
    diagnostics.emit_failure("encoder:failed", "Native frame encode failed", output.error());
    report_stats_if_due(context_.now());
    return fail(output.error());
  }
  auto& encoded = output.value();
  // A skipped picture is not an error: the capture goes on, but nothing is sent or counted as
  // encoded.
  if (encoded.bytes.empty()) {
    diagnostics.emit("encoder:empty-frame", DiagnosticStatus::Warning, "Encoder produced empty output",
                     size_text(captured), likely_cause_for("encoder:empty-frame"));
    report_stats_if_due(context_.now());
    return succeeded();
  }

  const std::uint64_t size = encoded.bytes.size();
  ++counters_.frames_encoded;
  counters_.bytes_encoded_total += size;
  counters_.last_encoded_bytes = size;
  // The empty optional doubles as the "not yet reported" mark, so this event goes out once per
  // handler.
  if (!counters_.first_frame_encoded_at) {
    counters_.first_frame_encoded_at = unix_millis(std::chrono::system_clock::now());
    diagnostics.emit("encoder:first-frame-encoded", DiagnosticStatus::Ok, "First video frame encoded",
                     size_text(captured) + " -> " + size_text(picture_.size) + ", " + std::to_string(size) +
                         " bytes, " + summarize(inspect_stream(encoded.bytes)));
  }
  // The bytes are moved away here, so their size and the stream summary have to be taken above.
  context_.send(std::move(encoded.bytes), encoded.keyframe);
  report_stats_if_due(context_.now());
  return succeeded();
}

void FrameHandler::on_capture_failed(const std::string& error) {
  context_.diagnostics.emit_failure("capture:failed", "Native app-window capture stopped", error);
}

// Runs only when a frame comes by, so a still capture reports nothing. The counters are not reset:
// each report gives totals.
void FrameHandler::report_stats_if_due(SteadyTime now) {
  if (!stats_due(last_stats_, now)) return;
  last_stats_ = now;
  counters_.samples_dropped = context_.samples_dropped->load();
  context_.diagnostics.emit("capture:stats", DiagnosticStatus::Ok, "Capture stats", stats_detail(counters_));
}

}  // namespace quorvel::support
