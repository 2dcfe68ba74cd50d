#include "lib/content_security_policy.h"

#include <algorithm>
#include <vector>

#include "lib/web_address.h"

namespace quorvel {

namespace {

void add_once(std::vector<std::string>& sources, std::string source) {
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(std::move(source));
}

std::string directive(std::string_view name, const std::vector<std::string>& sources) {
  std::string text(name);
  for (const auto& source : sources) text += " " + source;
  return text;
}

}  // namespace

std::string content_security_policy(const EnvironmentAddresses& environments) {
  std::vector<std::string> images{"'self'", "data:", "blob:"};
  std::vector<std::string> connections{"'self'"};
  for (const auto& [name, address] : environments.addresses) {
    auto parsed = parse_web_address(address);
    if (!parsed) continue;
    add_once(images, web_origin(*parsed));
    add_once(connections, web_origin(*parsed));
    // Socket.IO reaches the same server by WebSocket, secure when the API is.
    parsed->scheme = parsed->scheme == "https" ? "wss" : "ws";
    add_once(connections, web_origin(*parsed));
  }
  return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; " +
         directive("img-src", images) + "; " + directive("connect-src", connections) +
         "; frame-src 'none'; object-src 'none'";
}

}  // namespace quorvel
