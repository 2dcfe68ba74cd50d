#pragma once
// What product code asks of the desktop shell, as small interfaces that each
// platform implements (src/platform/<os>/).
#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvel::platform {

// Window control for the page's own title bar. Called on the UI thread.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  virtual bool is_fullscreen() const = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual void close() = 0;
  // Shows the window above the others and gives it the focus (a minimised one is restored).
  virtual void bring_to_front() = 0;
  // Moves the window with the pointer, starting from the last primary-button press.
  virtual Outcome start_dragging() = 0;
  // Lets the page show WebGL drawings (the location map) from now on, at the memory cost of
  // drawing the page through the graphics stack; the window starts without it.
  virtual void enable_webgl() = 0;
};

// Hands addresses and files to the system's default handlers.
class ExternalOpener {
 public:
  virtual ~ExternalOpener() = default;
  virtual Outcome open_url(std::string_view url) = 0;
  virtual Outcome reveal_item(std::string_view path) = 0;
};

// Ends or restarts the process once the shell has shut down cleanly.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  virtual void restart() = 0;
  virtual void exit(int code) = 0;
};

}  // namespace quorvel::platform
