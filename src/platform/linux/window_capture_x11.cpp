// Capture of the app's own X11 window: MIT-SHM grabs (XShmGetImage) of the toplevel
// from the capture thread's own display connection, with composite redirection so
// covered parts of the window hold real pixels. A steady 50 ms timer stands in for
// "frame arrived": the stream never takes more than 20 pictures a second, so
// polling faster would only feed frames to the thinning.
#include "platform/linux/pixel_layout.h"
#include "platform/window_capture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>

namespace quorvel::platform {

namespace {

constexpr auto kFramePeriod = std::chrono::milliseconds(50);

// Xlib reports protocol errors through one process-wide handler, and the default one
// ends the process. Errors raised while a capture call is trapped on this thread are
// recorded; all others go to the handler that was installed before (GDK's in the app).
thread_local int* trapped_error = nullptr;
XErrorHandler previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* event) {
  if (trapped_error) {
    *trapped_error = event->error_code;
    return 0;
  }
  return previous_handler ? previous_handler(display, event) : 0;
}

class ErrorTrap {
 public:
  ErrorTrap() {
    static std::once_flag installed;
    std::call_once(installed, [] { previous_handler = XSetErrorHandler(on_x_error); });
    trapped_error = &error_;
  }
  ~ErrorTrap() { trapped_error = nullptr; }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool failed(Display* display) {
    XSync(display, False);
    return error_ != 0;
  }

 private:
  int error_ = 0;
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayRef = std::unique_ptr<Display, DisplayCloser>;

std::optional<XWindowAttributes> window_attributes(Display* display, Window window) {
  ErrorTrap trap;
  XWindowAttributes attributes{};
  const int read = XGetWindowAttributes(display, window, &attributes);
  if (trap.failed(display) || !read) return std::nullopt;
  return attributes;
}

bool has_normal_window_type(Display* display, Window window) {
  const Atom type_atom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  ErrorTrap trap;
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const int read = XGetWindowProperty(display, window, type_atom, 0, 16, False, XA_ATOM, &actual_type, &format, &count,
                                      &remaining, &data);
  if (trap.failed(display) || read != Success) return false;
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
      release();
      return fail(std::string("Unable to allocate shared memory for the window image (") + std::strerror(errno) + ")");
    }
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    // Marked for removal at once: the segment goes away with the last detach, even if we crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    ErrorTrap trap;
    XShmAttach(display, &segment_);
    if (trap.failed(display)) {
      release();
      return fail("The X server cannot attach the shared-memory image");
    }
    attached_ = true;
    return succeeded();
  }

  bool grab(Window window) {
    ErrorTrap trap;
    const bool grabbed = XShmGetImage(display_, window, image_, 0, 0, AllPlanes);
    return !trap.failed(display_) && grabbed;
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

class X11WindowCapture final : public WindowCapture {
 public:
  ~X11WindowCapture() override { stop(); }

  Outcome start(Window window, FrameConsumerFactory make_consumer) {
    auto started = std::make_shared<std::promise<Outcome>>();
    auto reported = started->get_future();
    thread_ = std::thread([this, window, make_consumer = std::move(make_consumer), started]() mutable {
      run(window, make_consumer, *started);
    });
    return reported.get();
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
  void run(Window window, FrameConsumerFactory& make_consumer, std::promise<Outcome>& started) {
    DisplayRef display(XOpenDisplay(nullptr));
    if (!display) return started.set_value(fail("Unable to open the X display"));
    if (!XShmQueryExtension(display.get())) return started.set_value(fail("The X server has no MIT-SHM extension"));
    auto attributes = window_attributes(display.get(), window);
    if (!attributes) return started.set_value(fail("The app window cannot be read from the X server"));

    int event_base = 0, error_base = 0;
    const bool composite = XCompositeQueryExtension(display.get(), &event_base, &error_base);
    if (composite) {
      ErrorTrap trap;
      XCompositeRedirectWindow(display.get(), window, CompositeRedirectAutomatic);
      trap.failed(display.get());  // without redirection, covered parts just read as the screen shows them
    }

    ShmImage image;
    if (auto fitted = image.fit(display.get(), *attributes); !fitted) return started.set_value(fitted);
    auto consumer = make_consumer();
    if (!consumer) return started.set_value(fail(consumer.error()));
    started.set_value(succeeded());

    // Ticks keep a fixed rate, like a compositor's frame clock, and a frame carries its
    // tick: a late wake-up then neither pushes every later frame back nor brings two
    // frames closer than the period. After a stall of more than a period the clock
    // restarts from now instead of catching up with a burst.
    auto tick = std::chrono::steady_clock::now();
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, tick, [this] { return halt_; })) break;
      }
      const auto arrival = tick;
      tick = std::max(tick + kFramePeriod, std::chrono::steady_clock::now());
      // A hidden or minimised window delivers no frames, as on a compositor.
      auto current = window_attributes(display.get(), window);
      if (!current || current->map_state != IsViewable) continue;
      if (!image.fit(display.get(), *current) || !image.grab(window)) continue;
      GrabbedFrame frame(image);
      if (!consumer.value()->on_frame(arrival, frame)) break;
    }
    consumer.value().reset();
    if (composite) {
      ErrorTrap trap;
      XCompositeUnredirectWindow(display.get(), window, CompositeRedirectAutomatic);
      trap.failed(display.get());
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

bool window_passes_capture_preflight(const WindowHandle& window) {
  DisplayRef display(XOpenDisplay(nullptr));
  if (!display) return false;
  const auto id = static_cast<Window>(window.native_id);
  auto attributes = window_attributes(display.get(), id);
  if (!attributes || attributes->map_state != IsViewable || attributes->override_redirect) return false;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  ErrorTrap trap;
  const bool geometry = XGetGeometry(display.get(), id, &root, &x, &y, &width, &height, &border, &depth);
  if (trap.failed(display.get()) || !geometry || width == 0 || height == 0) return false;
  return has_normal_window_type(display.get(), id);
}

Result<std::unique_ptr<WindowCapture>> start_window_capture(const WindowHandle& window,
                                                            FrameConsumerFactory make_consumer) {
  if (auto usable = check_capturable_handle(window); !usable) return fail(usable.error());
  auto capture = std::make_unique<X11WindowCapture>();
  if (auto started = capture->start(static_cast<Window>(window.native_id), std::move(make_consumer)); !started)
    return fail(started.error());
  return std::unique_ptr<WindowCapture>(std::move(capture));
}

}  // namespace quorvel::platform
