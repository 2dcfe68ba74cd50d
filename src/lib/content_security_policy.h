#pragma once
// The Content-Security-Policy the app's page is served with. The page runs only its
// own scripts (and WebAssembly, for the server's calculations), embeds no frames or
// plugins, talks only to the configured environments' servers, and shows pictures from
// those servers and any https host.
#include <string>

#include "lib/environments.h"

namespace quorvel {

// The header's text for these environments: each API address's origin may be fetched
// (http or https) and reached by WebSocket (ws or wss alike); pictures may come from any
// https host and from each environment's origin; the hosted map style's origins may be
// fetched and shown as pictures.
std::string content_security_policy(const EnvironmentAddresses& environments);

}  // namespace quorvel
