/*
 * Takes a session from a window handle to a running capture. The handle check and the preflight
 * come first, then the capture thread is started with a factory that builds the encoder and the
 * frame handler during set-up. Encoded units leave the handler through its `send` callback, which
 * passes them to write_sample. The session gets its capture control only after every step has
 * succeeded, so a later call after a failure goes through all the steps again.
 */
#include "support_native/capture_start.h"

#include <exception>
#include <filesystem>

#include "platform/user_paths.h"
#include "support_native/frame_handler.h"
#include "support_native/peer_session.h"

namespace quorvel::support {

namespace {

// Each step that talks to the display waits at most this long: the start runs with the
// session lock held, so a display that never answers would otherwise hold every
// command, the stop included.
constexpr auto kDisplayStepDeadline = std::chrono::seconds(5);

// The returned text carries the prefix, while the diagnostic also gets the bare reason as its
// detail: "no display" is returned as "Unable to start app-window capture: no display".
Outcome start_failed(const Diagnostics& diagnostics, const std::string& reason) {
  std::string message = "Unable to start app-window capture: " + reason;
  diagnostics.emit_failure("capture:failed", message, reason);
  return fail(std::move(message));
}

// Debug pictures show the user's whole window: they go to a folder of the user's alone
// (0700), never to the shared temporary folder.
Result<std::filesystem::path> private_debug_folder() {
  // Turns a thrown error into a failed Result, so the handler that calls this sees one kind of
  // failure.
  try {
    auto folder = platform::user_runtime_dir() / "support-frames";
    if (auto made = platform::create_private_folder(folder); !made) return fail(made.error());
    return folder;
  } catch (const std::exception& error) {  // no home folder to fall back on
    return fail(error.what());
  }
}

platform::FrameConsumerFactory frame_handlers_for(const NativeSupportSession& session, const Diagnostics& diagnostics) {
  SampleWriter writer{session.track,           session.first_frame_sent, session.liveness,
                      session.samples_dropped, session.keyframe_wanted,  diagnostics};
  // Holds copies and no reference to the session, because a set-up step may run on after its
  // deadline. The Diagnostics copies still point at the caller's EventSink, which must outlive the
  // capture.
  return [sample_writes = session.sample_writes, writer = std::move(writer), save_next_frame = session.save_next_frame,
          diagnostics]() -> Result<std::unique_ptr<platform::FrameConsumer>> {
    // Created inside the factory, so a missing encoder fails the start instead of showing up at
    // the first frame.
    auto encoder = H264Encoder::create();
    if (!encoder) return fail(encoder.error());
    auto send = [sample_writes, writer](std::vector<std::uint8_t> access_unit, bool keyframe) {
      write_sample(*sample_writes, writer, std::move(access_unit), keyframe);
    };
    FrameHandlerContext context{.diagnostics = diagnostics,
                                .save_next_frame = save_next_frame,
                                .keyframe_wanted = writer.keyframe_wanted,
                                .send = std::move(send),
                                .debug_folder = private_debug_folder,
                                .samples_dropped = writer.samples_dropped};
    return std::unique_ptr<platform::FrameConsumer>(
        std::make_unique<FrameHandler>(std::move(context), std::move(encoder).value()));
  };
}

}  // namespace

Outcome start_capture(NativeSupportSession& session, EventSink& events) {
  if (session.capture) return succeeded();
  // This error goes back unchanged and before any diagnostic; the later failures pass through
  // start_failed.
  if (auto usable = platform::check_capturable_handle(session.window); !usable) return usable;

  const Diagnostics diagnostics(events, session.session_id);
  diagnostics.emit("capture:window-handle-found", DiagnosticStatus::Ok, "Found the app window handle for capture",
                   session.window.describe());
  auto preflight = platform::window_passes_capture_preflight(session.window, kDisplayStepDeadline);
  // Only an error ends the start here. A preflight answer of false merely gives a warning, and the
  // capture is still attempted.
  if (!preflight) return start_failed(diagnostics, preflight.error());
  if (preflight.value())
    diagnostics.emit("capture:window-valid", DiagnosticStatus::Ok, "The app window is a valid capture target");
  else
    diagnostics.emit("capture:window-valid", DiagnosticStatus::Warning,
                     "The app window did not pass the capture preflight check; attempting capture anyway", std::nullopt,
                     "The native window may be frameless, hidden, or reported unusually by Windows");
  diagnostics.emit("capture:start", DiagnosticStatus::Ok, "Starting native app-window capture");

  // The preflight and this step have 5 seconds each, so together they can wait about 10 seconds.
  auto capture =
      platform::start_window_capture(session.window, frame_handlers_for(session, diagnostics), kDisplayStepDeadline);
  if (!capture) return start_failed(diagnostics, capture.error());
  // Set last: a filled `capture` is what makes a repeated call return at once.
  session.capture = std::move(capture).value();
  diagnostics.emit("capture:started", DiagnosticStatus::Ok, "Native app-window capture started");
  return succeeded();
}

}  // namespace quorvel::support
