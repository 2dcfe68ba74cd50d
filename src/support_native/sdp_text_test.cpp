/*
 * Runs the SDP helpers on a sample offer and on short texts, comparing whole results where line
 * order and line ends matter. The cases cover replaced and added lines, both kinds of line end,
 * and lookups that fall back or find nothing.
 */
#include "support_native/sdp_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::support {
namespace {

// The video section has its own ICE user fragment and the data section has none, which exercises
// both outcomes of the lookup. The format parameters of 102 stand in the reverse order of the
// replacement, so old and new text can be told apart.
const char* kOffer =
    "v=0\r\n"
    "o=- 123 0 IN IP4 0.0.0.0\r\n"
    "s=-\r\n"
    "t=0 0\r\n"
    "a=ice-ufrag:sessionUfrag\r\n"
    "a=group:BUNDLE video0\r\n"
    "m=video 9 UDP/TLS/RTP/SAVPF 102 103\r\n"
    "c=IN IP4 0.0.0.0\r\n"
    "a=ice-ufrag:videoUfrag\r\n"
    "a=ice-pwd:secret\r\n"
    "a=mid:video0\r\n"
    "a=sendrecv\r\n"
    "a=rtpmap:102 H264/90000\r\n"
    "a=rtcp-fb:102 nack pli\r\n"
    "a=fmtp:102 packetization-mode=1;level-asymmetry-allowed=1\r\n"
    "a=rtpmap:103 VP8/90000\r\n"
    "a=recvonly-not-a-direction-but-a-prefix\r\n"
    "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n"
    "a=mid:data1\r\n";

TEST(SummarizeOfferSdp, KeepsMediaCodecAndDirectionLinesInOrder) {
  EXPECT_EQ(summarize_offer_sdp(kOffer),
            "m=video 9 UDP/TLS/RTP/SAVPF 102 103\n"
            "a=sendrecv\n"
            "a=rtpmap:102 H264/90000\n"
            "a=rtcp-fb:102 nack pli\n"
            "a=fmtp:102 packetization-mode=1;level-asymmetry-allowed=1\n"
            "a=rtpmap:103 VP8/90000\n"
            "a=recvonly-not-a-direction-but-a-prefix");
  // Bare line feeds are accepted as input, and the summary has none after its last line.
  EXPECT_EQ(summarize_offer_sdp("m=video 9 RTP 96\na=inactive\n"), "m=video 9 RTP 96\na=inactive");
  EXPECT_EQ(summarize_offer_sdp(""), "");
}

TEST(WithH264Fmtp, ReplacesOrAddsTheFormatParametersOfH264Only) {
  const auto rewritten = with_h264_fmtp(kOffer, "level-asymmetry-allowed=1;packetization-mode=1");
  EXPECT_NE(rewritten.find("a=fmtp:102 level-asymmetry-allowed=1;packetization-mode=1\r\n"), std::string::npos);
  // The replacement ends in "packetization-mode=1", so this sequence could only come from the old
  // line.
  EXPECT_EQ(rewritten.find("packetization-mode=1;level-asymmetry"), std::string::npos);
  // 103 is VP8 and had no a=fmtp line, so it must not gain one.
  EXPECT_EQ(rewritten.find("a=fmtp:103"), std::string::npos);

  // With no a=fmtp line for 96, one is added directly after its a=rtpmap line.
  const auto added = with_h264_fmtp("m=video 9 RTP 96\r\na=rtpmap:96 H264/90000\r\n", "x=1");
  EXPECT_EQ(added, "m=video 9 RTP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 x=1\r\n");

  // The retransmission payload keeps its own parameters, which name the H.264 type.
  const std::string rtx =
      "m=video 9 RTP 96 97\r\na=rtpmap:96 H264/90000\r\na=rtcp-fb:96 nack\r\na=fmtp:96 packetization-mode=1\r\n"
      "a=rtpmap:97 rtx/90000\r\na=fmtp:97 apt=96\r\n";
  // Only the line of 96 changes. Overwriting "apt=96" would cut the link between the
  // retransmission payload 97 and the type it repeats.
  EXPECT_EQ(with_h264_fmtp(rtx, "x=1"),
            "m=video 9 RTP 96 97\r\na=rtpmap:96 H264/90000\r\na=rtcp-fb:96 nack\r\na=fmtp:96 x=1\r\n"
            "a=rtpmap:97 rtx/90000\r\na=fmtp:97 apt=96\r\n");
}

TEST(WithMsid, NamesOurStreamAndTrackInEveryMediaSection) {
  struct Case {
    const char* name;
    std::string sdp;
    std::string track_id;
    std::string expected;
  };
  // The third case mixes line ends on purpose: the copied a=mid line keeps its bare line feed,
  // while the replaced last line gains a CRLF it did not have. In the last case there is neither
  // an a=mid nor an a=msid line, so the text comes back unchanged.
  const std::vector<Case> cases{
      {"added after each media id",
       "v=0\r\nm=video 9 RTP 96\r\na=mid:video0\r\na=sendonly\r\nm=audio 9 RTP 0\r\na=mid:audio1\r\n", "track",
       "v=0\r\nm=video 9 RTP 96\r\na=mid:video0\r\na=msid:stream track\r\na=sendonly\r\n"
       "m=audio 9 RTP 0\r\na=mid:audio1\r\na=msid:stream track\r\n"},
      {"webrtcbin's own names replaced, nothing added",
       "m=video 9 RTP 96\r\na=mid:video0\r\na=msid:webrtctransceiver0 sink_0\r\n", "track",
       "m=video 9 RTP 96\r\na=mid:video0\r\na=msid:stream track\r\n"},
      {"line feeds alone kept, last line without an end", "a=mid:0\na=msid:x y", "track",
       "a=mid:0\na=msid:stream track\r\n"},
      {"no track id", "a=mid:0\r\na=msid:x y\r\n", "", "a=mid:0\r\na=msid:x y\r\n"},
      {"no media section", "v=0\r\ns=-\r\n", "track", "v=0\r\ns=-\r\n"},
  };
  // The case name is printed on a mismatch, since all cases share this one expectation.
  for (const auto& c : cases) EXPECT_EQ(with_msid(c.sdp, "stream", c.track_id), c.expected) << c.name;
}

TEST(MediaIdentity, GivesTheMidAndUfragOfAMediaLine) {
  auto video = media_identity(kOffer, 0);
  ASSERT_TRUE(video);
  EXPECT_EQ(video->mid, "video0");
  EXPECT_EQ(video->ice_ufrag, "videoUfrag");
  // Index 1 is the second m= line, the data channel section.
  auto data = media_identity(kOffer, 1);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->mid, "data1");
  EXPECT_EQ(data->ice_ufrag, "sessionUfrag");  // falls back to the session's
  // The sample has two m= lines, so index 2 is the first without a media section.
  EXPECT_FALSE(media_identity(kOffer, 2));
}

}  // namespace
}  // namespace quorvel::support
