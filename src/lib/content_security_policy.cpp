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

// A server the page talks to over HTTP and, for Socket.IO, WebSocket: secure when HTTP is.
void allow_server(std::vector<std::string>& connections, WebAddress address) {
  add_once(connections, web_origin(address));
  address.scheme = address.scheme == "https" ? "wss" : "ws";
  add_once(connections, web_origin(address));
}

}  // namespace

std::string content_security_policy(const EnvironmentAddresses& environments) {
  // Record images may live on any secure host (a storage bucket, a CDN); an image grants
  // no script or connection rights. A plain-http environment's pictures are named alone.
  std::vector<std::string> images{"'self'", "data:", "blob:", "https:"};
  std::vector<std::string> connections{"'self'"};
  for (const auto& [name, address] : environments.addresses) {
    auto parsed = parse_web_address(address);
    if (!parsed) continue;
    if (parsed->scheme != "https") add_once(images, web_origin(*parsed));
    allow_server(connections, *parsed);
  }
  if (environments.support_address) {
    if (auto support = parse_web_address(*environments.support_address)) allow_server(connections, *support);
  }
  // The hosted map style, its tiles, sprites and glyphs: fetched by the page and the map's worker.
  if (environments.map) {
    for (const auto& origin : environments.map->origins) {
      add_once(connections, origin);
      if (!origin.starts_with("https:")) add_once(images, origin);
    }
  }
  return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; " +
         directive("img-src", images) + "; " + directive("connect-src", connections) +
         "; frame-src 'none'; object-src 'none'";
}

}  // namespace quorvel
