#pragma once
// webrtcbin takes ICE servers as URIs in its own form: one `stun://host:port` and
// any number of `turn(s)://user:pass@host:port`. Only the first STUN address of the
// whole list can be used; further STUN addresses, and addresses of any other scheme,
// are left out and listed, so the session can report them.
#include <optional>
#include <string>
#include <vector>

#include "platform/peer_connection.h"

namespace quorvel::platform {

struct WebrtcbinIceServers {
  std::optional<std::string> stun_server;
  std::vector<std::string> turn_servers;
  std::vector<std::string> unused_urls;  // as the session gave them
};

WebrtcbinIceServers webrtcbin_ice_servers(const std::vector<IceServer>& servers);

}  // namespace quorvel::platform
