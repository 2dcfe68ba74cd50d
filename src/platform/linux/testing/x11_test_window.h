#pragma once
// Test helpers: an X display (Xvfb started on demand when DISPLAY is unset) and a
// plain top-level window painted with a known pattern, as a capture target.
#include <cstdint>
#include <memory>

#include "base/window_handle.h"

namespace quorvel::platform::testing {

// Makes DISPLAY point at a running X server for the rest of the process.
void ensure_x_display();

class X11TestWindow {
 public:
  // A mapped, viewable window; `tool_window` marks it as a utility window.
  X11TestWindow(std::uint32_t width, std::uint32_t height, bool tool_window = false);
  ~X11TestWindow();
  X11TestWindow(const X11TestWindow&) = delete;
  X11TestWindow& operator=(const X11TestWindow&) = delete;

  WindowHandle handle() const;
  // Left half red, right half blue.
  void paint();
  void unmap();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace quorvel::platform::testing
