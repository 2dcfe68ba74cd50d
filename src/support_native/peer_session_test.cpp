// The WebRTC side on the real webrtcbin peer: what the offer asks of the agent, and
// what becomes of samples the sender cannot take.
#include "support_native/peer_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <regex>
#include <thread>

#include "support_native/h264_encoder.h"
#include "support_native/testing/recording_events.h"
#include "support_native/testing/synthetic_pictures.h"

namespace quorvel::support {
namespace {

// Waits until every write posted so far has run.
void written(SerialWorker& sample_writes) {
  std::promise<void> done;
  sample_writes.post([&] { done.set_value(); });
  done.get_future().wait();
}

TEST(PeerSession, TheOfferAsksForNackAndCarriesARetransmissionPayloadForH264) {
  RecordingEvents events;
  auto setup = create_peer_and_offer({"s-1", {}}, Diagnostics(events, "s-1"), std::make_shared<std::atomic<bool>>());
  ASSERT_TRUE(setup) << setup.error();
  const std::string& sdp = setup.value().offer_sdp;

  std::smatch h264;
  ASSERT_TRUE(std::regex_search(sdp, h264, std::regex(R"(a=rtpmap:(\d+) H264/90000)"))) << sdp;
  const std::string pt = h264[1];
  EXPECT_NE(sdp.find("a=rtcp-fb:" + pt + " nack\r\n"), std::string::npos) << sdp;
  EXPECT_NE(sdp.find("a=rtcp-fb:" + pt + " nack pli\r\n"), std::string::npos) << sdp;
  std::smatch rtx;
  ASSERT_TRUE(std::regex_search(sdp, rtx, std::regex(R"(a=rtpmap:(\d+) rtx/90000)"))) << sdp;
  EXPECT_NE(sdp.find("a=fmtp:" + std::string(rtx[1]) + " apt=" + pt + "\r\n"), std::string::npos) << sdp;
  // Our H.264 format parameters leave the rtx payload's alone.
  EXPECT_NE(sdp.find("a=fmtp:" + pt + " " + kH264Fmtp + "\r\n"), std::string::npos) << sdp;
  setup.value().peer->close();
}

// Before the answer, webrtcbin holds the track's samples back, so its send queue fills
// as it would behind a sender that falls behind.
TEST(PeerSession, ASampleLeftOutOfAFullSendQueueIsCountedWarnedOnceAndAsksForAnIntraPicture) {
  RecordingEvents events;
  auto setup = create_peer_and_offer({"s-2", {}}, Diagnostics(events, "s-2"), std::make_shared<std::atomic<bool>>());
  ASSERT_TRUE(setup) << setup.error();
  SampleWriter writer{setup.value().track,
                      std::make_shared<std::atomic<bool>>(false),
                      std::make_shared<SessionLiveness>(),
                      std::make_shared<std::atomic<std::uint64_t>>(0),
                      std::make_shared<std::atomic<bool>>(false),
                      Diagnostics(events, "s-2")};
  {
    SerialWorker sample_writes;
    auto encoder = H264Encoder::create().value();
    std::vector<std::uint8_t> rgba;
    NearestRows rows;
    I420Picture picture;
    for (int frame = 0; frame < 12; ++frame) {
      draw_synthetic_picture(rgba, {64, 64}, frame, PictureContent::ScreenLike);
      scale_and_convert(rgba, {64, 64}, rows, picture);
      if (frame == 0) encoder->force_idr();
      auto encoded = encoder->encode(picture).value();
      write_sample(sample_writes, writer, std::move(encoded.bytes), encoded.keyframe);
    }
    written(sample_writes);
  }

  const auto dropped = writer.samples_dropped->load();
  EXPECT_GE(dropped, 5u);
  EXPECT_LE(dropped, 7u);  // the queue's 5 samples (and one the sender holds) went in
  EXPECT_TRUE(writer.keyframe_wanted->load());
  EXPECT_TRUE(writer.first_frame_sent->load());
  std::vector<SentEvent> warnings;
  for (const auto& event : events.all())
    if (event.name == "support:diagnostic" && event.payload["stage"] == "media:sample-dropped")
      warnings.push_back(event);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].payload["status"], "warning");
  EXPECT_EQ(warnings[0].payload["message"], "Encoded frame dropped: the WebRTC send queue is full");
  EXPECT_TRUE(warnings[0].payload["likelyCause"].is_string());
  const auto stages = events.stages();
  EXPECT_EQ(std::count(stages.begin(), stages.end(), "media:first-frame-sent"), 1);
  setup.value().peer->close();
}

// Keeps the order in which samples arrive; every write takes a moment, and one of them
// stalls, as a thread held up by a busy machine would.
class OrderKeepingTrack final : public platform::VideoTrack {
 public:
  Result<platform::SampleFate> write_sample(std::vector<std::uint8_t> access_unit, std::chrono::nanoseconds,
                                            bool) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(access_unit[0] == 3 ? 50 : 1));
    const std::lock_guard lock(mutex_);
    order_.push_back(access_unit[0]);
    return platform::SampleFate::Queued;
  }
  std::vector<int> order() {
    const std::lock_guard lock(mutex_);
    return order_;
  }

 private:
  std::mutex mutex_;
  std::vector<int> order_;
};

// An access unit out of order corrupts the agent's picture until the next intra picture.
TEST(PeerSession, SamplesReachTheTrackInTheOrderTheyWereEncodedEvenWhenAWriteStalls) {
  RecordingEvents events;
  auto track = std::make_shared<OrderKeepingTrack>();
  SampleWriter writer{track,
                      std::make_shared<std::atomic<bool>>(false),
                      std::make_shared<SessionLiveness>(),
                      std::make_shared<std::atomic<std::uint64_t>>(0),
                      std::make_shared<std::atomic<bool>>(false),
                      Diagnostics(events, "s-3")};
  std::vector<int> encoded;
  SerialWorker sample_writes;
  for (std::uint8_t frame = 0; frame < 40; ++frame) {
    encoded.push_back(frame);
    write_sample(sample_writes, writer, {frame}, frame == 0);
  }
  written(sample_writes);
  EXPECT_EQ(track->order(), encoded);
}

}  // namespace
}  // namespace quorvel::support
