/*
 * Gives capture tests a real X window, on the display DISPLAY names or else on one Xvfb shared by
 * the whole process. The constructor makes sure of the display, opens its own connection, maps the
 * window, waits until the server reports it mapped and then paints it. Painting and unmapping end
 * in XSync, so the server has processed them before a capture on another connection looks.
 */
#include "platform/linux/testing/x11_test_window.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace quorvel::platform::testing {

namespace {
// Stays 0 when no Xvfb was started; the check in stop_xvfb matters because kill with pid 0 would
// signal the test's own process group.
pid_t xvfb_pid = 0;

void stop_xvfb() {
  if (xvfb_pid > 0) {
    kill(xvfb_pid, SIGTERM);
    waitpid(xvfb_pid, nullptr, 0);
  }
}
}  // namespace

void ensure_x_display() {
  static std::once_flag once;
  // An exception leaves the flag unset, so the next call tries again.
  std::call_once(once, [] {
    XInitThreads();  // as the app's shell does: the capture thread has a display of its own
    if (const char* display = std::getenv("DISPLAY"); display && *display) return;
    // -displayfd lets Xvfb pick a free display and tell us which.
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("cannot start Xvfb");
    const std::string fd = std::to_string(ready[1]);
    // The child inherits the pipe's write end under the same number. -noreset keeps the server
    // from resetting when its last client leaves, as can happen between two test windows.
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          "1920x1200x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    if (posix_spawnp(&xvfb_pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      throw std::runtime_error("cannot start Xvfb");
    // With this copy open, the read below would never see end of file if Xvfb died early, and the
    // test would hang.
    close(ready[1]);
    std::atexit(stop_xvfb);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not come up");
    // Xvfb writes its display number and a newline: "99" becomes ":99".
    setenv("DISPLAY", (":" + number).c_str(), 1);
  });
}

struct X11TestWindow::Native {
  Display* display = nullptr;
  Window window = 0;
  std::uint32_t width = 0, height = 0;
};

X11TestWindow::X11TestWindow(std::uint32_t width, std::uint32_t height, bool tool_window)
    : native_(std::make_unique<Native>()) {
  ensure_x_display();
  native_->display = XOpenDisplay(nullptr);
  if (!native_->display) throw std::runtime_error("no X display");
  native_->width = width;
  native_->height = height;
  Display* display = native_->display;
  native_->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom value =
      XInternAtom(display, tool_window ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
  // Format 32 means an array of C longs to Xlib, even where a long has 64 bits, so an Atom can be
  // passed directly.
  XChangeProperty(display, native_->window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  // Must come before XMapWindow: without the mask no MapNotify is delivered and the loop below
  // waits forever.
  XSelectInput(display, native_->window, StructureNotifyMask);
  XMapWindow(display, native_->window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  paint();
}

X11TestWindow::~X11TestWindow() {
  XDestroyWindow(native_->display, native_->window);
  XCloseDisplay(native_->display);
}

// check_capturable_handle accepts only this kind, with a nonzero id.
WindowHandle X11TestWindow::handle() const { return {"XWindow", native_->window}; }

void X11TestWindow::paint() {
  Display* display = native_->display;
  GC gc = XCreateGC(display, native_->window, 0, nullptr);
  XSetForeground(display, gc, 0xFF0000);
  XFillRectangle(display, native_->window, gc, 0, 0, native_->width / 2, native_->height);
  XSetForeground(display, gc, 0x0000FF);
  // The blue part takes the remainder, so an odd width leaves no bare column: 101 gives 50 red and
  // 51 blue.
  XFillRectangle(display, native_->window, gc, native_->width / 2, 0, native_->width - native_->width / 2,
                 native_->height);
  XFreeGC(display, gc);
  XSync(display, False);
}

// The window still exists afterwards but is no longer viewable, so grab_frame reports no frame
// instead of a failure.
void X11TestWindow::unmap() {
  XUnmapWindow(native_->display, native_->window);
  XSync(native_->display, False);
}

}  // namespace quorvel::platform::testing
