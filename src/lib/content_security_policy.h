#pragma once
// The Content-Security-Policy the app's page is served with. The page runs only its
// own scripts (and WebAssembly, for the server's calculations), embeds no frames or
// plugins, and talks only to the configured environments' servers.
#include <string>

#include "lib/environments.h"

namespace quorvel {

// The header's text for these environments: each API address's origin may be fetched
// (http or https), reached by WebSocket (ws or wss alike) and shown as a picture; the hosted
// map style's origins may be fetched and shown as pictures.
std::string content_security_policy(const EnvironmentAddresses& environments);

}  // namespace quorvel
