// The X error traps of the window capture against a real X server: traps on several
// threads at once, while the process's own handler keeps receiving the errors of
// other connections.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include "platform/linux/testing/x11_test_window.h"
#include "platform/window_capture.h"

namespace quorvel::platform {
namespace {

std::atomic<int> handled_errors = 0;

int count_error(Display*, XErrorEvent*) {
  ++handled_errors;
  return 0;
}

TEST(WindowCaptureX11, ErrorTrapsOnManyThreadsKeepTheProcessHandler) {
  testing::X11TestWindow window(64, 64);
  const WindowHandle gone{"XWindow", 0x7ffffff};
  Display* own = XOpenDisplay(nullptr);
  ASSERT_NE(own, nullptr);
  const XErrorHandler before = XSetErrorHandler(count_error);

  // Each trap keeps its own errors: the missing window fails, the real one passes.
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (int thread = 0; thread < 4; ++thread)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        if (window_passes_capture_preflight(gone)) ++wrong;
        if (!window_passes_capture_preflight(window.handle())) ++wrong;
      }
    });
  // Meanwhile the errors of another connection reach the process's handler, each once.
  constexpr int kProvoked = 40;
  for (int i = 0; i < kProvoked; ++i) {
    XWindowAttributes attributes;
    XGetWindowAttributes(own, static_cast<Window>(gone.native_id), &attributes);
  }
  XSync(own, False);
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(handled_errors, kProvoked);
  EXPECT_EQ(XSetErrorHandler(before), count_error) << "a trap left its handler installed";
  XCloseDisplay(own);
}

}  // namespace
}  // namespace quorvel::platform
