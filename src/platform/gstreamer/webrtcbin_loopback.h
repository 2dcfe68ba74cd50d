#pragma once
// libnice leaves loopback addresses out of gathering. Where the agent runs on the
// same machine without other interfaces (tests), 127.0.0.1 must be added by hand.
#include <gst/gst.h>

namespace quorvel::platform {

// Adds 127.0.0.1 to the ICE agent of `webrtcbin`; call before gathering starts.
void add_loopback_candidates(GstElement* webrtcbin);

}  // namespace quorvel::platform
