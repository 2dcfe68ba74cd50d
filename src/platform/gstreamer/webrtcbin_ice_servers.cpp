#include "platform/gstreamer/webrtcbin_ice_servers.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace quorvel::platform {

namespace {

// Percent-encodes everything but unreserved characters, so a credential holding
// ':' or '@' cannot change where the URI points.
std::string percent_encode(std::string_view text) {
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
  }
  return encoded;
}

// "stun:host:port" (RFC 7064) -> "host:port"; also accepts an already "//"-prefixed form.
std::optional<std::string> after_scheme(std::string_view url, std::string_view scheme) {
  if (!url.starts_with(scheme) || url.size() <= scheme.size() || url[scheme.size()] != ':') return std::nullopt;
  url.remove_prefix(scheme.size() + 1);
  if (url.starts_with("//")) url.remove_prefix(2);
  if (url.empty()) return std::nullopt;
  return std::string(url);
}

}  // namespace

WebrtcbinIceServers webrtcbin_ice_servers(const std::vector<IceServer>& servers) {
  WebrtcbinIceServers mapped;
  for (const auto& server : servers) {
    for (const auto& url : server.urls) {
      if (auto address = after_scheme(url, "stun")) {
        if (mapped.stun_server)
          mapped.unused_urls.push_back(url);
        else
          mapped.stun_server = "stun://" + *address;
        continue;
      }
      bool used = false;
      for (std::string_view scheme : {"turns", "turn"}) {
        auto address = after_scheme(url, scheme);
        if (!address) continue;
        mapped.turn_servers.push_back(std::string(scheme) + "://" + percent_encode(server.username) + ":" +
                                      percent_encode(server.credential) + "@" + *address);
        used = true;
        break;
      }
      if (!used) mapped.unused_urls.push_back(url);
    }
  }
  return mapped;
}

}  // namespace quorvel::platform
