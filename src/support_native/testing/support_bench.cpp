// Figures for the support stream, printed as a table: scale + convert of a 1600 x 1000
// frame against libyuv doing the same work, encode time per frame for screen-like and
// full-motion content, what the first frame of a session waits for, and the X11
// capture's grab-and-read time of a real window.
#include <libyuv.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/linux/testing/x11_test_window.h"
#include "platform/window_capture.h"
#include "support_native/debug_frame.h"
#include "support_native/h264_encoder.h"
#include "support_native/i420_conversion.h"
#include "support_native/testing/synthetic_pictures.h"

using namespace quorvel;
using namespace quorvel::support;
using Clock = std::chrono::steady_clock;

namespace {

double median_ms(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0 : samples[samples.size() / 2];
}

double time_ms(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the calling thread: on a shared machine this is the work itself,
// without the time spent waiting for a core.
double thread_cpu_ms(const std::function<void()>& work) {
  auto now = [] {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
  };
  const double start = now();
  work();
  return now() - start;
}

void row(const char* figure, double value, const char* unit) { std::printf("%-52s %10.2f %s\n", figure, value, unit); }

void scale_and_convert_against_libyuv(PictureSize captured) {
  std::vector<std::uint8_t> rgba, libyuv_scaled;
  draw_synthetic_picture(rgba, captured, 0, PictureContent::ScreenLike);
  NearestRows scaled;
  const PictureSize target = encoded_size(captured);
  I420Picture ours, theirs;
  theirs.y.resize(std::size_t{target.width} * target.height);
  theirs.u.resize(theirs.y.size() / 4);
  theirs.v.resize(theirs.y.size() / 4);
  libyuv_scaled.resize(std::size_t{target.width} * target.height * 4);
  std::vector<double> own, reference;
  for (int i = 0; i < 30; ++i) {
    own.push_back(time_ms([&] { scale_and_convert(rgba, captured, scaled, ours); }));
    reference.push_back(time_ms([&] {
      // libyuv's "ABGR" is R,G,B,A in memory, like our packed rows.
      const std::uint8_t* source = rgba.data();
      if (!(target == captured)) {
        libyuv::ARGBScale(rgba.data(), int(captured.width * 4), int(captured.width), int(captured.height),
                          libyuv_scaled.data(), int(target.width * 4), int(target.width), int(target.height),
                          libyuv::kFilterNone);
        source = libyuv_scaled.data();
      }
      libyuv::ABGRToI420(source, int(target.width * 4), theirs.y.data(), int(target.width), theirs.u.data(),
                         int(target.width / 2), theirs.v.data(), int(target.width / 2), int(target.width),
                         int(target.height));
    }));
  }
  char label[96];
  std::snprintf(label, sizeof label, "scale+convert %ux%u (ours), median", captured.width, captured.height);
  row(label, median_ms(own), "ms");
  std::snprintf(label, sizeof label, "scale+convert %ux%u (libyuv), median", captured.width, captured.height);
  row(label, median_ms(reference), "ms");
  row("  ratio ours / libyuv (target <= 1.5)", median_ms(own) / median_ms(reference), "x");
}

void encode_times(PictureSize size, PictureContent content, const char* label) {
  auto encoder = H264Encoder::create().value();
  std::vector<std::uint8_t> rgba;
  NearestRows scaled;
  I420Picture picture;
  std::vector<double> samples, cpu;
  std::size_t bytes = 0;
  for (int frame = 0; frame < 100; ++frame) {
    draw_synthetic_picture(rgba, size, frame, content);
    scale_and_convert(rgba, size, scaled, picture);
    if (frame % 40 == 0) encoder->force_idr();
    double wall = 0;
    cpu.push_back(
        thread_cpu_ms([&] { wall = time_ms([&] { bytes += encoder->encode(picture).value().bytes.size(); }); }));
    samples.push_back(wall);
  }
  row(label, median_ms(samples), "ms");
  row("  the same, thread CPU time", median_ms(cpu), "ms");
  char bitrate[96];
  std::snprintf(bitrate, sizeof bitrate, "  bitrate at 20 fps");
  row(bitrate, static_cast<double>(bytes) * 8.0 * 20 / 100 / 1e6, "Mbit/s");
}

// What the first picture of a session waits for before it can be sent: its debug
// PNG and the encoder's initialisation with an IDR picture.
void first_picture_times(PictureSize size) {
  std::vector<std::uint8_t> rgba;
  draw_synthetic_picture(rgba, size, 0, PictureContent::ScreenLike);
  const auto path = std::filesystem::temp_directory_path() / "quorvel-bench-debug-frame.png";
  std::vector<double> png, first;
  for (int run = 0; run < 5; ++run) {
    png.push_back(time_ms([&] { (void)save_debug_frame(path, rgba, size); }));
    auto encoder = H264Encoder::create().value();
    NearestRows scaled;
    I420Picture picture;
    scale_and_convert(rgba, size, scaled, picture);
    encoder->force_idr();
    first.push_back(time_ms([&] { (void)encoder->encode(picture); }));
  }
  std::filesystem::remove(path);
  // The first run meets fresh memory, as a session's first frame usually does.
  char label[96];
  std::snprintf(label, sizeof label, "first frame %ux%u: debug PNG, first run / median", size.width, size.height);
  std::printf("%-52s %5.1f / %4.1f ms\n", label, png.front(), median_ms(png));
  std::snprintf(label, sizeof label, "first frame %ux%u: encoder set-up + IDR, first / median", size.width,
                size.height);
  std::printf("%-52s %5.1f / %4.1f ms\n", label, first.front(), median_ms(first));
}

// Times the reads of a real window's frames through the X11 capture.
class TimedReads final : public platform::FrameConsumer {
 public:
  Outcome on_frame(std::chrono::steady_clock::time_point arrival, platform::ArrivedFrame& frame) override {
    reads.push_back(time_ms([&] { (void)frame.read_rgba(rgba); }));
    grabs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - arrival).count() - reads.back());
    return succeeded();
  }
  void on_capture_failed(const std::string& error) override { std::printf("capture failed: %s\n", error.c_str()); }
  std::vector<std::uint8_t> rgba;
  std::vector<double> reads, grabs;
};

void capture_times() {
  platform::testing::X11TestWindow window(1600, 1000);
  TimedReads* consumer = nullptr;
  auto capture = platform::start_window_capture(
      window.handle(),
      [&]() -> Result<std::unique_ptr<platform::FrameConsumer>> {
        auto made = std::make_unique<TimedReads>();
        consumer = made.get();
        return std::unique_ptr<platform::FrameConsumer>(std::move(made));
      },
      std::chrono::seconds(10));
  if (!capture) {
    std::printf("capture unavailable: %s\n", capture.error().c_str());
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  capture.value()->stop();
  row("capture 1600x1000: grab (XShmGetImage + checks), median", median_ms(consumer->grabs), "ms");
  row("capture 1600x1000: BGRX -> packed RGBA, median", median_ms(consumer->reads), "ms");
  row("capture frames in 2 s (20 fps pacing)", double(consumer->reads.size()), "frames");
}

}  // namespace

int main() {
  std::printf("%-52s %10s\n", "figure", "value");
  first_picture_times({1300, 820});  // first, while the process's memory is fresh
  scale_and_convert_against_libyuv({1600, 1000});
  scale_and_convert_against_libyuv({1920, 1080});
  encode_times({1600, 900}, PictureContent::ScreenLike, "encode 1600x900 screen-like, median (target <= 10)");
  encode_times({1600, 900}, PictureContent::FullMotion, "encode 1600x900 full motion, median (target <= 10)");
  capture_times();
}
