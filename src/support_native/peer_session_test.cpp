// The WebRTC side on the real webrtcbin peer: what the offer asks of the agent, and
// what becomes of samples the sender cannot take.
#include "support_native/peer_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "support_native/h264_encoder.h"
#include "support_native/testing/recording_events.h"
#include "support_native/testing/synthetic_pictures.h"

namespace quorvel::support {
namespace {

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
    TaskRunner runtime(1);
    auto encoder = H264Encoder::create().value();
    std::vector<std::uint8_t> rgba;
    NearestRows rows;
    I420Picture picture;
    for (int frame = 0; frame < 12; ++frame) {
      draw_synthetic_picture(rgba, {64, 64}, frame, PictureContent::ScreenLike);
      scale_and_convert(rgba, {64, 64}, rows, picture);
      if (frame == 0) encoder->force_idr();
      auto encoded = encoder->encode(picture).value();
      write_sample(runtime, writer, std::move(encoded.bytes), encoded.keyframe);
    }
  }  // the runtime runs every write before it ends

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

}  // namespace
}  // namespace quorvel::support
