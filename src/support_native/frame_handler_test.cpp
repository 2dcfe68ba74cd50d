/*
 * Drives FrameHandler with drawn pictures and a real OpenH264 encoder, while time is a variable
 * that the tests set. The fixture plays the surroundings: it records events, collects the sent
 * access units, owns the two shared flags and lends a temporary folder for debug pictures. A test
 * calls deliver with rising times and then reads the counters, the sent units or the diagnostics.
 * Only the file name stamps of debug pictures and firstFrameEncodedAt follow the real clock.
 */
#include "support_native/frame_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "base/testing/test_files.h"
#include "support_native/testing/recording_events.h"
#include "support_native/testing/synthetic_pictures.h"

namespace quorvel::support {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A frame from memory, standing in for a platform grab.
class MemoryFrame final : public platform::ArrivedFrame {
 public:
  MemoryFrame(PictureSize size, int number) : size_(size), number_(number) {}
  Result<platform::FrameSize> read_rgba(std::vector<std::uint8_t>& rgba) override {
    ++reads;
    draw_synthetic_picture(rgba, size_, number_, PictureContent::ScreenLike);
    return platform::FrameSize{size_.width, size_.height};
  }
  int reads = 0;

 private:
  PictureSize size_;
  int number_;
};

// Fails at the pixel read, the step after thinning and the keyframe decision.
class UnreadableFrame final : public platform::ArrivedFrame {
 public:
  Result<platform::FrameSize> read_rgba(std::vector<std::uint8_t>&) override { return fail("pixels went away"); }
};

class FrameHandlerTest : public ::testing::Test {
 protected:
  FrameHandlerTest() {
    // Given in the order of FrameHandlerContext's fields; samples_dropped is left out and keeps
    // its default count of zero.
    FrameHandlerContext context{Diagnostics(events, "s-7"),
                                save_next_frame,
                                keyframe_wanted,
                                [this](std::vector<std::uint8_t> bytes, bool keyframe) {
                                  sent.push_back({std::move(bytes), keyframe});
                                },
                                [this]() -> Result<std::filesystem::path> { return folder.path(); },
                                [this] { return now; }};
    // The handler reads the clock while being built, so its stats interval begins at start.
    handler = std::make_unique<FrameHandler>(std::move(context), H264Encoder::create().value());
  }

  // Sets the clock to the arrival time first, since stats after encoding are judged by the clock
  // and not by the arrival. Each call draws the next picture number, so the content changes from
  // frame to frame.
  Outcome deliver(SteadyTime at, PictureSize size = {320, 180}) {
    now = at;
    MemoryFrame frame(size, frame_number++);
    return handler->on_frame(at, frame);
  }
  std::vector<SentEvent> diagnostics(std::string_view stage) {
    std::vector<SentEvent> found;
    // Each record goes out on two events; keeping just one of them makes the sizes below count
    // records.
    for (const auto& event : events.all())
      if (event.name == "support:diagnostic" && event.payload["stage"] == stage) found.push_back(event);
    return found;
  }

  testing::TempFolder folder;  // the private folder of debug pictures
  RecordingEvents events;
  // Raised from the outset, so the first frame of every fixture test that gets as far as encoding
  // is also saved.
  SharedFlag save_next_frame = std::make_shared<std::atomic<bool>>(true);
  // Down at the start, so the first intra picture comes from the schedule and not from a request.
  SharedFlag keyframe_wanted = std::make_shared<std::atomic<bool>>(false);
  SteadyTime start{std::chrono::seconds(1000)};
  SteadyTime now = start;
  std::vector<EncodedPicture> sent;
  // Declared after the members its callbacks use, so it is destroyed before them.
  std::unique_ptr<FrameHandler> handler;
  int frame_number = 0;
};

TEST_F(FrameHandlerTest, ThinsFramesToOnePerFiftyMilliseconds) {
  // Taken at 0, 50 and 100 ms. The frame at 30 ms is too early, and the one at 99.999999 ms comes
  // 1 ns short of 50 ms after the second accepted frame.
  for (auto offset : {nanoseconds(0), nanoseconds(30'000'000), nanoseconds(50'000'000), nanoseconds(99'999'999),
                      nanoseconds(100'000'000)})
    ASSERT_TRUE(deliver(start + offset));
  const auto& counters = handler->counters();
  EXPECT_EQ(counters.frames_received, 5u);
  EXPECT_EQ(counters.frames_skipped, 2u);
  EXPECT_EQ(counters.frames_encoded, 3u);
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(counters.last_width, 320u);
  EXPECT_EQ(diagnostics("capture:first-frame-received").size(), 1u);
}

TEST_F(FrameHandlerTest, FirstFrameIsSavedKeyedAndReportedInOrder) {
  // Odd sides on purpose: the encoded picture comes out at 320x180, since I420 keeps chroma at
  // half size and needs even sides.
  ASSERT_TRUE(deliver(start, {321, 181}));
  // The save comes last because the picture is written after the access unit has been sent.
  EXPECT_EQ(events.stages(), (std::vector<std::string>{"capture:first-frame-received", "encoder:keyframe-requested",
                                                       "encoder:first-frame-encoded", "capture:debug-frame-saved"}));
  const auto encoded = diagnostics("encoder:first-frame-encoded")[0].payload["detail"].get<std::string>();
  // The rest of the text holds a byte count that depends on the encoder, so only the start is
  // compared.
  EXPECT_TRUE(encoded.starts_with("321x181 -> 320x180, ")) << encoded;
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].keyframe);
  EXPECT_FALSE(save_next_frame->load());

  ASSERT_TRUE(deliver(start + milliseconds(50)));
  EXPECT_EQ(diagnostics("capture:debug-frame-saved").size(), 1u);  // only the first, unless asked
}

// Each picture shows the user's whole window: the folder keeps only the newest few.
TEST_F(FrameHandlerTest, DebugPicturesOnRequestKeepOnlyTheNewestFew) {
  std::vector<std::string> saved;
  for (int i = 0; i < 8; ++i) {
    // Each save lowers the flag, so it has to be raised again for every frame.
    save_next_frame->store(true);
    ASSERT_TRUE(deliver(start + milliseconds(50 * i)));
    // The file name's time stamp counts in milliseconds; the pictures get apart by it.
    std::this_thread::sleep_for(milliseconds(2));
  }
  for (const auto& event : diagnostics("capture:debug-frame-saved"))
    saved.push_back(event.payload["detail"].get<std::string>());
  ASSERT_EQ(saved.size(), 8u);
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) kept.push_back(entry.path().string());
  // A directory is listed in no particular order. Sorting by name gives the order of saving, as
  // the names differ only in their time stamps.
  std::sort(kept.begin(), kept.end());
  // Of eight pictures the first three are gone and the last five remain.
  EXPECT_EQ(kept, std::vector<std::string>(saved.end() - 5, saved.end()));
}

TEST_F(FrameHandlerTest, AConnectedPeerGetsAnIntraPictureAtOnce) {
  ASSERT_TRUE(deliver(start));
  ASSERT_TRUE(deliver(start + milliseconds(50)));
  EXPECT_FALSE(sent.back().keyframe);
  // Nothing has been served for a request yet, so the 500 ms spacing does not hold this one back.
  keyframe_wanted->store(true);
  ASSERT_TRUE(deliver(start + milliseconds(100)));
  EXPECT_TRUE(sent.back().keyframe);
  EXPECT_EQ(diagnostics("encoder:keyframe-requested").size(), 2u);
  // The policy's own request comes 2 s after the last one.
  ASSERT_TRUE(deliver(start + milliseconds(2050)));
  // 1950 ms after the request served at 100 ms, which cuts down to 1 whole second; at 2100 ms it
  // is 2.
  EXPECT_EQ(diagnostics("encoder:keyframe-requested").size(), 2u);
  ASSERT_TRUE(deliver(start + milliseconds(2100)));
  EXPECT_EQ(diagnostics("encoder:keyframe-requested").size(), 3u);
}

TEST_F(FrameHandlerTest, TheReceiversKeyframeRequestsMakeAtMostOneIntraPicturePerHalfSecond) {
  // A lossy receiver asks for a full picture before every frame for 3 s.
  std::vector<int> requested_at;  // milliseconds after the start
  for (int ms = 0; ms <= 3000; ms += 50) {
    keyframe_wanted->store(true);
    // Comparing the count before and after the frame tells whether this very frame was forced.
    const auto before = diagnostics("encoder:keyframe-requested").size();
    ASSERT_TRUE(deliver(start + milliseconds(ms)));
    if (diagnostics("encoder:keyframe-requested").size() > before) requested_at.push_back(ms);
  }
  // Every tenth frame, seven in all, although the flag was up for all 61.
  EXPECT_EQ(requested_at, (std::vector<int>{0, 500, 1000, 1500, 2000, 2500, 3000}));

  // A request that comes too soon is not lost: it is served once it may be.
  keyframe_wanted->store(true);
  // The last one was served at 3000 ms, so this frame is 100 ms after it and the next 450 ms: both
  // leave the flag up. The frame at 3500 ms serves it without a new request.
  ASSERT_TRUE(deliver(start + milliseconds(3100)));
  ASSERT_TRUE(deliver(start + milliseconds(3450)));
  EXPECT_FALSE(sent.back().keyframe);
  EXPECT_EQ(diagnostics("encoder:keyframe-requested").size(), 7u);
  ASSERT_TRUE(deliver(start + milliseconds(3500)));
  EXPECT_TRUE(sent.back().keyframe);
  EXPECT_FALSE(keyframe_wanted->load());
}

TEST_F(FrameHandlerTest, ReportsStatsEveryTwoSecondsWhileFramesArrive) {
  // 51 frames from 0 to 2500 ms, enough for one report and short of the second.
  for (int i = 0; i <= 50; ++i) ASSERT_TRUE(deliver(start + milliseconds(50 * i)));
  const auto stats = diagnostics("capture:stats");
  ASSERT_EQ(stats.size(), 1u);  // at 2.0 s; the next is due at 4.0 s
  // The detail is itself JSON held in a string, so it is parsed a second time.
  const auto detail = nlohmann::ordered_json::parse(stats[0].payload["detail"].get<std::string>());
  // The frame at 2000 ms is counted before the report it triggers: 0 to 2000 in steps of 50 makes
  // 41.
  EXPECT_EQ(detail["framesReceived"], 41);
  EXPECT_EQ(detail["framesEncoded"], 41);
  EXPECT_EQ(detail["lastWidth"], 320);
  EXPECT_TRUE(detail["firstFrameEncodedAt"].is_number());
}

TEST_F(FrameHandlerTest, AnUnreadableFrameEndsTheCaptureSilently) {
  UnreadableFrame frame;
  // Called directly, because deliver always brings a readable frame.
  auto outcome = handler->on_frame(start, frame);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "pixels went away");
  // Both events precede the pixel read. The error travels only in the outcome, with no failure
  // event from the handler.
  EXPECT_EQ(events.stages(), (std::vector<std::string>{"capture:first-frame-received", "encoder:keyframe-requested"}));
}

// Built without the fixture, because here the folder callback has to fail.
TEST(FrameHandler, ADebugPictureThatCannotBeWrittenIsAWarningOnly) {
  RecordingEvents events;
  std::vector<EncodedPicture> sent;
  FrameHandlerContext context{Diagnostics(events, "s-8"), std::make_shared<std::atomic<bool>>(true),
                              std::make_shared<std::atomic<bool>>(false),
                              [&](std::vector<std::uint8_t> bytes, bool keyframe) {
                                sent.push_back({bytes, keyframe});
                              },
                              []() -> Result<std::filesystem::path> { return fail("cannot create /run/user/0"); }};
  FrameHandler handler(std::move(context), H264Encoder::create().value());
  MemoryFrame frame({64, 64}, 0);
  ASSERT_TRUE(handler.on_frame(std::chrono::steady_clock::now(), frame));
  bool warned = false;
  for (const auto& event : events.all())
    warned =
        warned || (event.payload["stage"] == "capture:debug-frame-save-failed" && event.payload["status"] == "warning");
  EXPECT_TRUE(warned);
  // The access unit had gone out before the folder was asked for.
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace quorvel::support
