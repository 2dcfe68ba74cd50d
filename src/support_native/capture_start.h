#pragma once
// Starting the capture of a session's window, with the diagnostics of each step.
#include "base/event_sink.h"
#include "base/result.h"
#include "support_native/native_support_state.h"

namespace quorvel::support {

// Does nothing when the session already captures. On success the session holds the
// capture control; a start failure is reported and returned as
// "Unable to start app-window capture: {reason}".
Outcome start_capture(NativeSupportSession& session, EventSink& events);

}  // namespace quorvel::support
