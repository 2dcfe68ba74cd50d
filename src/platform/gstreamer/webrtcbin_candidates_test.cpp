/*
 * Pins down check_remote_candidate from both sides: texts that must pass, and texts that must fail
 * with an exact message. The refusals share one prefix, so the table holds only the reason that
 * follows it. A last check keeps the text usable and varies the media line instead.
 */
#include "platform/gstreamer/webrtcbin_candidates.h"

#include <gtest/gtest.h>

namespace quorvel::platform {
namespace {

TEST(RemoteCandidates, TakesWhatTheIceAgentCanUse) {
  // Index 0 of 1 media line is valid, so the text alone decides the outcome here.
  for (const char* text : {
           "",  // the end of candidates
           "candidate:842163049 1 udp 1677729535 203.0.113.7 46154 typ srflx raddr 10.0.0.2 rport 46154 generation 0",
           "candidate:1 1 UDP 2122260223 127.0.0.1 9 typ host",
           "candidate:3 1 udp 2122262783 2001:db8::1 53622 typ host generation 0 ufrag abcd network-id 2",
           "candidate:4 1 tcp 1518280447 192.0.2.5 9 typ host tcptype active",
           "candidate:5 1 udp 2122260223 0c4b61c9-0f52-4a43-a6c4-2a4c4a7f8e21.local 51234 typ host",
       })
    EXPECT_TRUE(check_remote_candidate(text, 0, 1)) << text;
}

TEST(RemoteCandidates, RefusesWhatTheIceAgentWouldDropWithTheReason) {
  // Near misses matter: "relayed" must not pass for "relay", and a tcp candidate without tcptype
  // is refused although one with it passes above.
  const std::pair<const char*, const char*> cases[] = {
      {"1 1 udp 1 127.0.0.1 9 typ host", "it does not begin with \"candidate:\""},
      {"candidate:1 1 udp 1 127.0.0.1 9 typ", "it has missing or extra fields"},
      {"candidate:1 1 udp 1 127.0.0.1", "it has missing or extra fields"},
      {"candidate: 1 udp 1 127.0.0.1 9 typ host", "it has no foundation"},
      {"candidate:1 x udp 1 127.0.0.1 9 typ host", "its component is not a number"},
      {"candidate:1 1 udp -5 127.0.0.1 9 typ host", "its priority is not a number"},
      {"candidate:1 1 udp 1 agent.example.org 9 typ host", "its address is neither an IP address nor a .local name"},
      {"candidate:1 1 udp 1 127.0.0.1 70000 typ host", "its port is not a number from 0 to 65535"},
      {"candidate:1 1 udp 1 127.0.0.1 9 typ relayed", "its type is not host, srflx, prflx or relay"},
      {"candidate:1 1 udp 1 127.0.0.1 9 typ srflx raddr somewhere rport 9", "its related address is not an IP address"},
      {"candidate:1 1 sctp 1 127.0.0.1 9 typ host", "its transport is neither UDP nor TCP with a tcptype"},
      {"candidate:1 1 tcp 1 127.0.0.1 9 typ host", "its transport is neither UDP nor TCP with a tcptype"},
  };
  for (auto [text, reason] : cases) {
    auto checked = check_remote_candidate(text, 0, 1);
    // Stops the test on an unexpected pass, because error() is read next and needs a failure.
    ASSERT_FALSE(checked) << text;
    EXPECT_EQ(checked.error(), std::string("The WebRTC stack cannot use the remote candidate: ") + reason) << text;
  }
  // Indexes start at 0, so with one media line, 1 is the first index out of range.
  EXPECT_EQ(check_remote_candidate("candidate:1 1 udp 1 127.0.0.1 9 typ host", 1, 1).error(),
            "The WebRTC stack cannot use the remote candidate: media line 1 does not exist (the offer has 1)");
}

}  // namespace
}  // namespace quorvel::platform
