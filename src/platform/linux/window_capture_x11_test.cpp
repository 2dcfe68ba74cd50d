// The window capture against a real X server: its X error traps on several threads at
// once, while the process's own handler keeps receiving the errors of other connections;
// a display that never answers; failures on the capture thread.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include "platform/linux/testing/silent_x_server.h"
#include "platform/linux/testing/x11_test_window.h"
#include "platform/window_capture.h"

namespace quorvel::platform {
namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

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
        if (window_passes_capture_preflight(gone, kDeadline).value()) ++wrong;
        if (!window_passes_capture_preflight(window.handle(), kDeadline).value()) ++wrong;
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

// A consumer that hands each event to the test.
class ScriptedConsumer final : public FrameConsumer {
 public:
  explicit ScriptedConsumer(std::function<Outcome()> on_frame) : on_frame_(std::move(on_frame)) {}
  Outcome on_frame(std::chrono::steady_clock::time_point, ArrivedFrame&) override { return on_frame_(); }
  void on_capture_failed(const std::string& error) override { failed.set_value(error); }
  std::promise<std::string> failed;

 private:
  std::function<Outcome()> on_frame_;
};

// Each step on its own: Xlib opens one display at a time, so a second step would only
// wait behind the first.
TEST(WindowCaptureX11, ADisplayThatNeverAnswersFailsTheSetUpAtItsDeadline) {
  testing::X11TestWindow window(64, 64);
  const testing::SilentXServer hung;
  const testing::DisplayOverride pointed(hung.display_name());
  auto started = start_window_capture(
      window.handle(),
      []() -> Result<std::unique_ptr<FrameConsumer>> {
        return std::unique_ptr<FrameConsumer>(std::make_unique<ScriptedConsumer>([] { return succeeded(); }));
      },
      std::chrono::milliseconds(300));
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "Setting up the capture did not finish within 300 ms");
}

TEST(WindowCaptureX11, ADisplayThatNeverAnswersFailsThePreflightAtItsDeadline) {
  testing::X11TestWindow window(64, 64);
  const testing::SilentXServer hung;
  const testing::DisplayOverride pointed(hung.display_name());
  auto checked = window_passes_capture_preflight(window.handle(), std::chrono::milliseconds(300));
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), "Checking the app window did not finish within 300 ms");
}

TEST(WindowCaptureX11, AnExceptionOnTheCaptureThreadEndsTheCaptureNotTheProcess) {
  testing::X11TestWindow window(64, 64);
  ScriptedConsumer* consumer = nullptr;
  auto capture = start_window_capture(
      window.handle(),
      [&]() -> Result<std::unique_ptr<FrameConsumer>> {
        auto made = std::make_unique<ScriptedConsumer>([]() -> Outcome { throw std::runtime_error("no memory"); });
        consumer = made.get();
        return std::unique_ptr<FrameConsumer>(std::move(made));
      },
      kDeadline);
  ASSERT_TRUE(capture) << capture.error();
  auto failed = consumer->failed.get_future();
  ASSERT_EQ(failed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(failed.get(), "The capture thread failed: no memory");
  capture.value()->stop();

  auto refused = start_window_capture(
      window.handle(), []() -> Result<std::unique_ptr<FrameConsumer>> { throw std::runtime_error("no encoder"); },
      kDeadline);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Setting up the capture failed: no encoder");
}

// Lowers the process's address-space limit to what it maps now and a little more, so
// that a new thread's stack cannot be mapped, until it goes away. The C library keeps
// the stacks of ended threads for reuse (at most 40 MiB); threads that hold them all
// meanwhile make sure that the next thread needs a new one.
class AddressSpaceCap {
 public:
  AddressSpaceCap() {
    for (int i = 0; i < 8; ++i) holders_.emplace_back([done = done_] { done.wait(); });
    getrlimit(RLIMIT_AS, &before_);
    std::ifstream status("/proc/self/status");
    std::string line;
    long mapped_kib = 0;
    while (std::getline(status, line))
      if (line.starts_with("VmSize:")) mapped_kib = std::stol(line.substr(7));
    rlimit capped = before_;
    capped.rlim_cur = static_cast<rlim_t>(mapped_kib + 1024) * 1024;
    setrlimit(RLIMIT_AS, &capped);
  }
  ~AddressSpaceCap() {
    setrlimit(RLIMIT_AS, &before_);
    release_.set_value();
    for (auto& holder : holders_) holder.join();
  }

 private:
  rlimit before_{};
  std::promise<void> release_;
  std::shared_future<void> done_ = release_.get_future().share();
  std::vector<std::thread> holders_;
};

TEST(WindowCaptureX11, NoThreadForTheCaptureIsAnErrorNotAnException) {
  testing::X11TestWindow window(64, 64);
  Result<std::unique_ptr<WindowCapture>> started = fail("not started");
  {
    const AddressSpaceCap cap;
    started = start_window_capture(
        window.handle(),
        []() -> Result<std::unique_ptr<FrameConsumer>> {
          return std::unique_ptr<FrameConsumer>(std::make_unique<ScriptedConsumer>([] { return succeeded(); }));
        },
        kDeadline);
  }
  ASSERT_FALSE(started);
  EXPECT_TRUE(started.error().starts_with("Unable to start a thread for Setting up the capture: ")) << started.error();
}

}  // namespace
}  // namespace quorvel::platform
