#pragma once
// Capture of the application's own window on a thread of its own. The platform
// delivers "frame arrived" events; the product code decides per frame whether to
// read its pixels (frames thinned away are never read).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/window_handle.h"

namespace quorvel::platform {

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One arrived frame; its pixels can be read while the callback runs.
class ArrivedFrame {
 public:
  virtual ~ArrivedFrame() = default;
  // Packed RGBA rows (alpha 255) into `rgba`, resized to fit.
  virtual Result<FrameSize> read_rgba(std::vector<std::uint8_t>& rgba) = 0;
};

// Receives the frames of one capture, one at a time, on the capture thread. An
// error ends the capture, and so does an exception, reported through
// `on_capture_failed`.
class FrameConsumer {
 public:
  virtual ~FrameConsumer() = default;
  virtual Outcome on_frame(std::chrono::steady_clock::time_point arrival, ArrivedFrame& frame) = 0;
  // The window could not be grabbed for a while (closed, say): the capture ends after
  // this call, on the capture thread. `error` holds the count and the last error.
  virtual void on_capture_failed(const std::string& error) = 0;
};

// Made while the capture is set up; a failure is a start failure.
using FrameConsumerFactory = std::function<Result<std::unique_ptr<FrameConsumer>>()>;

// The display server may accept a connection and then never answer: each step that
// talks to it waits at most its `deadline` and then fails, leaving the step to finish
// on its own, so that a hung display never holds the caller.

// Whether the window is a fit capture target: shown, its geometry readable, and an
// ordinary top-level window of the application (not a tool or child window).
Result<bool> window_passes_capture_preflight(const WindowHandle& window, std::chrono::milliseconds deadline);

// The platform's error text when `window` is not a handle this capture can use.
Outcome check_capturable_handle(const WindowHandle& window);

// A running capture. Destroying it stops it.
class WindowCapture {
 public:
  virtual ~WindowCapture() = default;
  // Ends the capture thread and returns once it has ended, even when the thread has
  // not reached its loop yet. Safe to call more than once.
  virtual void stop() = 0;
};

// Sets the capture up (its display connection, the frame consumer) and starts the
// capture thread; fails when the set-up fails or takes longer than `deadline`, or when no
// thread can be started.
Result<std::unique_ptr<WindowCapture>> start_window_capture(const WindowHandle& window,
                                                            FrameConsumerFactory make_consumer,
                                                            std::chrono::milliseconds deadline);

}  // namespace quorvel::platform
