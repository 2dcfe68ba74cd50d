// Capture of the app's own X11 window: MIT-SHM grabs (XShmGetImage) of the toplevel
// from the capture thread's own display connection, with composite redirection so
// covered parts of the window hold real pixels. A steady 50 ms timer stands in for
// "frame arrived": the stream never takes more than 20 pictures a second, so
// polling faster would only feed frames to the thinning.
#include "base/deadline_call.h"
#include "base/os_error.h"
#include "platform/linux/pixel_layout.h"
#include "platform/window_capture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>

namespace quorvel::platform {

namespace {

constexpr auto kFramePeriod = std::chrono::milliseconds(50);
// Grabs that may fail one after the other (1.5 s of ticks) before the capture gives up:
// enough to ride out a window being rebuilt, short enough that a lost window is reported.
constexpr int kGrabFailureLimit = 30;

// Xlib reports protocol errors through one process-wide handler, and the default one
// ends the process. A trap installs a handler of its own for its span and puts the
// one before back; the mutex lets one trap at a time do so, so two threads never
// restore each other's handler. Each display is used by one thread, so an error on the
// trap's display arrives on the trap's thread and is recorded in that trap; errors on
// other displays meanwhile (GDK's, on the GTK thread) go to the handler from before.
// Traps do not nest: a second one on the same thread would wait for the first.
std::mutex trap_mutex;
std::atomic<XErrorHandler> outer_handler = nullptr;
int on_x_error(Display* display, XErrorEvent* event);

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display) : lock_(trap_mutex), display_(display) {
    XSync(display_, False);  // errors of earlier requests are not this trap's
    previous_ = XSetErrorHandler(on_x_error);
    if (previous_ != on_x_error) outer_handler = previous_;
    current_ = this;
  }
  ~XErrorTrap() {
    XSync(display_, False);
    current_ = nullptr;
    // A handler that someone else installed meanwhile stays.
    if (const XErrorHandler replaced = XSetErrorHandler(previous_); replaced != on_x_error) XSetErrorHandler(replaced);
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether the trap's requests raised an error.
  bool failed() {
    XSync(display_, False);
    return code_ != 0;
  }

  // The first error that the trap's requests raised, as "{what}: {X's text} ({code})".
  std::optional<std::string> error(std::string_view what) {
    if (!failed()) return std::nullopt;
    std::array<char, 256> text{};
    XGetErrorText(display_, code_, text.data(), static_cast<int>(text.size()));
    return std::string(what) + ": " + text.data() + " (" + std::to_string(code_) + ")";
  }

  static bool record(Display* display, const XErrorEvent& event) {
    if (!current_ || current_->display_ != display) return false;
    if (current_->code_ == 0) current_->code_ = event.error_code;
    return true;
  }

  static bool active_on_this_thread() { return current_ != nullptr; }

 private:
  static thread_local XErrorTrap* current_;

  std::lock_guard<std::mutex> lock_;
  Display* display_;
  XErrorHandler previous_ = nullptr;
  int code_ = 0;
};

thread_local XErrorTrap* XErrorTrap::current_ = nullptr;

int on_x_error(Display* display, XErrorEvent* event) {
  if (XErrorTrap::record(display, *event)) return 0;
  XErrorHandler outer = outer_handler;
  // The first trap installs this handler a moment before it notes the one it replaced
  // (under the trap mutex): an error of another connection in that moment waits for it
  // rather than being lost.
  if (!outer && !XErrorTrap::active_on_this_thread()) {
    const std::lock_guard lock(trap_mutex);
    outer = outer_handler;
  }
  return outer ? outer(display, event) : 0;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayRef = std::unique_ptr<Display, DisplayCloser>;

constexpr const char* kWindowUnreadable = "The app window cannot be read from the X server";

Result<XWindowAttributes> window_attributes(Display* display, Window window) {
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  const int read = XGetWindowAttributes(display, window, &attributes);
  if (auto error = trap.error(kWindowUnreadable)) return fail(*error);
  if (!read) return fail(kWindowUnreadable);
  return attributes;
}

bool has_readable_size(Display* display, Window window) {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XErrorTrap trap(display);
  const bool geometry = XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
  return !trap.failed() && geometry && width > 0 && height > 0;
}

bool has_normal_window_type(Display* display, Window window) {
  const Atom type_atom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  XErrorTrap trap(display);
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const int read = XGetWindowProperty(display, window, type_atom, 0, 16, False, XA_ATOM, &actual_type, &format, &count,
                                      &remaining, &data);
  if (trap.failed() || read != Success) return false;
  bool normal_type = actual_type == None;  // no type set: an ordinary window
  if (data && format == 32)
    for (unsigned long i = 0; i < count; ++i) normal_type = normal_type || reinterpret_cast<Atom*>(data)[i] == normal;
  if (data) XFree(data);
  return normal_type;
}

// The shared-memory image that grabs land in, sized to the window.
class ShmImage {
 public:
  ~ShmImage() { release(); }

  Outcome fit(Display* display, const XWindowAttributes& window) {
    if (image_ && image_->width == window.width && image_->height == window.height) return succeeded();
    release();
    display_ = display;
    image_ =
        XShmCreateImage(display, window.visual, window.depth, ZPixmap, nullptr, &segment_, window.width, window.height);
    if (!image_) return fail("Unable to create a shared-memory image of the window");
    if (image_->bits_per_pixel != 32) {
      release();
      return fail("Unsupported window pixel format (" + std::to_string(window.depth) + "-bit)");
    }
    segment_.shmid = shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      const auto error = os_error("Unable to allocate shared memory for the window image");
      release();
      return fail(error);
    }
    void* mapped = shmat(segment_.shmid, nullptr, 0);
    const int map_error = errno;
    // Marked for removal at once: the segment goes away with the last detach, even if we crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (reinterpret_cast<std::intptr_t>(mapped) == -1) {  // shmat's (void*)-1
      release();
      return fail(os_error("Unable to map the shared memory of the window image", map_error));
    }
    segment_.shmaddr = image_->data = static_cast<char*>(mapped);
    segment_.readOnly = False;
    XErrorTrap trap(display);
    XShmAttach(display, &segment_);
    if (auto error = trap.error("The X server cannot attach the shared-memory image")) {
      release();
      return fail(*error);
    }
    attached_ = true;
    return succeeded();
  }

  Outcome grab(Window window) {
    constexpr const char* kGrabFailed = "Unable to grab the app window";
    XErrorTrap trap(display_);
    const bool grabbed = XShmGetImage(display_, window, image_, 0, 0, AllPlanes);
    if (auto error = trap.error(kGrabFailed)) return fail(*error);
    if (!grabbed) return fail(kGrabFailed);
    return succeeded();
  }

  FrameSize copy_rgba(std::vector<std::uint8_t>& rgba) const {
    const PixelRows rows{reinterpret_cast<const unsigned char*>(image_->data),
                         static_cast<std::uint32_t>(image_->width), static_cast<std::uint32_t>(image_->height),
                         static_cast<std::size_t>(image_->bytes_per_line)};
    const PixelLayout layout{static_cast<std::uint32_t>(image_->red_mask),
                             static_cast<std::uint32_t>(image_->green_mask),
                             static_cast<std::uint32_t>(image_->blue_mask)};
    return copy_to_rgba(rows, layout, rgba);
  }

 private:
  void release() {
    if (attached_) XShmDetach(display_, &segment_);
    attached_ = false;
    if (image_) {
      if (segment_.shmaddr) shmdt(segment_.shmaddr);
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    image_ = nullptr;
    segment_ = {};
  }

  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
};

class GrabbedFrame final : public ArrivedFrame {
 public:
  explicit GrabbedFrame(const ShmImage& image) : image_(image) {}
  Result<FrameSize> read_rgba(std::vector<std::uint8_t>& rgba) override { return image_.copy_rgba(rgba); }

 private:
  const ShmImage& image_;
};

// Grabs the window into `image`; false when the window is hidden or minimised, which
// delivers no frames, as on a compositor.
Result<bool> grab_frame(Display* display, Window window, ShmImage& image) {
  auto current = window_attributes(display, window);
  if (!current) return fail(current.error());
  if (current.value().map_state != IsViewable) return false;
  if (auto fitted = image.fit(display, current.value()); !fitted) return fail(fitted.error());
  if (auto grabbed = image.grab(window); !grabbed) return fail(grabbed.error());
  return true;
}

// Redirects the window off-screen where the X server composites, for the capture's
// lifetime: without it, covered parts just read as the screen shows them.
class CompositeRedirect {
 public:
  CompositeRedirect(Display* display, Window window) : display_(display), window_(window) {
    int event_base = 0, error_base = 0;
    redirected_ = XCompositeQueryExtension(display_, &event_base, &error_base);
    if (!redirected_) return;
    const XErrorTrap trap(display_);
    XCompositeRedirectWindow(display_, window_, CompositeRedirectAutomatic);
  }
  ~CompositeRedirect() {
    if (!redirected_) return;
    const XErrorTrap trap(display_);
    XCompositeUnredirectWindow(display_, window_, CompositeRedirectAutomatic);
  }
  CompositeRedirect(const CompositeRedirect&) = delete;
  CompositeRedirect& operator=(const CompositeRedirect&) = delete;

 private:
  Display* display_;
  Window window_;
  bool redirected_ = false;
};

// What a capture needs before its first grab. Released in reverse: the consumer first,
// the display connection last.
struct PreparedCapture {
  DisplayRef display;
  Window window = 0;
  std::unique_ptr<CompositeRedirect> redirect;
  std::unique_ptr<ShmImage> image;
  std::unique_ptr<FrameConsumer> consumer;
};

// Opens the capture's own display connection; this is where a display that does not
// answer would hold the caller, so it runs under a deadline.
Result<PreparedCapture> prepare_capture(Window window, const FrameConsumerFactory& make_consumer) {
  PreparedCapture prepared;
  prepared.window = window;
  prepared.display.reset(XOpenDisplay(nullptr));
  Display* display = prepared.display.get();
  if (!display) return fail("Unable to open the X display");
  if (!XShmQueryExtension(display)) return fail("The X server has no MIT-SHM extension");
  auto attributes = window_attributes(display, window);
  if (!attributes) return fail(attributes.error());
  prepared.redirect = std::make_unique<CompositeRedirect>(display, window);
  prepared.image = std::make_unique<ShmImage>();
  if (auto fitted = prepared.image->fit(display, attributes.value()); !fitted) return fail(fitted.error());
  auto consumer = make_consumer();
  if (!consumer) return fail(consumer.error());
  prepared.consumer = std::move(consumer).value();
  return prepared;
}

class X11WindowCapture final : public WindowCapture {
 public:
  ~X11WindowCapture() override { stop(); }

  Outcome start(PreparedCapture prepared) {
    try {
      thread_ = std::thread([this, prepared = std::move(prepared)]() mutable { run(prepared); });
    } catch (const std::system_error& error) {
      return fail(std::string("Unable to start the capture thread: ") + error.what());
    }
    return succeeded();
  }

  void stop() override {
    {
      std::lock_guard lock(mutex_);
      halt_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

 private:
  // An exception here would end the whole process; it ends only the capture, reported
  // like a window that can no longer be grabbed.
  void run(PreparedCapture& prepared) {
    try {
      grab_until_halted(prepared);
    } catch (const std::exception& error) {
      prepared.consumer->on_capture_failed(std::string("The capture thread failed: ") + error.what());
    } catch (...) {
      prepared.consumer->on_capture_failed("The capture thread failed");
    }
  }

  void grab_until_halted(PreparedCapture& prepared) {
    // Ticks keep a fixed rate, like a compositor's frame clock, and a frame carries its
    // tick: a late wake-up then neither pushes every later frame back nor brings two
    // frames closer than the period. After a stall of more than a period the clock
    // restarts from now instead of catching up with a burst.
    auto tick = std::chrono::steady_clock::now();
    int failures_in_a_row = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, tick, [this] { return halt_; })) return;
      }
      const auto arrival = tick;
      tick = std::max(tick + kFramePeriod, std::chrono::steady_clock::now());
      auto grabbed = grab_frame(prepared.display.get(), prepared.window, *prepared.image);
      if (!grabbed) {
        // A failed grab is retried at the next tick; a window that stays ungrabbable ends the capture.
        if (++failures_in_a_row < kGrabFailureLimit) continue;
        prepared.consumer->on_capture_failed(std::to_string(kGrabFailureLimit) +
                                             " grabs in a row failed, the last: " + grabbed.error());
        return;
      }
      failures_in_a_row = 0;
      if (!grabbed.value()) continue;
      GrabbedFrame frame(*prepared.image);
      if (!prepared.consumer->on_frame(arrival, frame)) return;
    }
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool halt_ = false;
};

}  // namespace

Outcome check_capturable_handle(const WindowHandle& window) {
  if (window.kind != "XWindow" || window.native_id == 0)
    return fail("The window has no X11 handle (" + window.describe() + ")");
  return succeeded();
}

Result<bool> window_passes_capture_preflight(const WindowHandle& window, std::chrono::milliseconds deadline) {
  const auto id = static_cast<Window>(window.native_id);
  return call_with_deadline<bool>(
      [id]() -> Result<bool> {
        DisplayRef display(XOpenDisplay(nullptr));
        if (!display) return false;
        auto attributes = window_attributes(display.get(), id);
        if (!attributes || attributes.value().map_state != IsViewable || attributes.value().override_redirect)
          return false;
        return has_readable_size(display.get(), id) && has_normal_window_type(display.get(), id);
      },
      deadline, "Checking the app window");
}

Result<std::unique_ptr<WindowCapture>> start_window_capture(const WindowHandle& window,
                                                            FrameConsumerFactory make_consumer,
                                                            std::chrono::milliseconds deadline) {
  if (auto usable = check_capturable_handle(window); !usable) return fail(usable.error());
  const auto id = static_cast<Window>(window.native_id);
  auto prepared = call_with_deadline<PreparedCapture>(
      [id, make_consumer = std::move(make_consumer)] { return prepare_capture(id, make_consumer); }, deadline,
      "Setting up the capture");
  if (!prepared) return fail(prepared.error());
  auto capture = std::make_unique<X11WindowCapture>();
  if (auto started = capture->start(std::move(prepared).value()); !started) return fail(started.error());
  return std::unique_ptr<WindowCapture>(std::move(capture));
}

}  // namespace quorvel::platform
