#include "platform/gstreamer/webrtcbin_ice_servers.h"

#include <gtest/gtest.h>

namespace quorvel::platform {
namespace {

TEST(WebrtcbinIceServers, UsesTheFirstStunAddressAndEveryTurnAddressAndListsTheRest) {
  const auto mapped = webrtcbin_ice_servers({
      {{"stun:stun1.example.org:3478", "stun:stun2.example.org"}, "", ""},
      {{"turn:turn.example.org:3478?transport=udp", "turns:turn.example.org:5349"}, "user@x", "p:ss/w"},
      {{"stun:ignored.example.org"}, "", ""},
      {{"http://not-ice"}, "", ""},
  });
  EXPECT_EQ(mapped.stun_server, "stun://stun1.example.org:3478");
  EXPECT_EQ(mapped.turn_servers,
            (std::vector<std::string>{"turn://user%40x:p%3Ass%2Fw@turn.example.org:3478?transport=udp",
                                      "turns://user%40x:p%3Ass%2Fw@turn.example.org:5349"}));
  EXPECT_EQ(mapped.unused_urls,
            (std::vector<std::string>{"stun:stun2.example.org", "stun:ignored.example.org", "http://not-ice"}));
}

TEST(WebrtcbinIceServers, LeavesEverythingUnsetWithoutServers) {
  const auto mapped = webrtcbin_ice_servers({});
  EXPECT_FALSE(mapped.stun_server);
  EXPECT_TRUE(mapped.turn_servers.empty());
  EXPECT_TRUE(mapped.unused_urls.empty());
}

}  // namespace
}  // namespace quorvel::platform
