#pragma once
// The remote candidates webrtcbin's ICE agent (libnice) can use. webrtcbin hands each
// candidate on without an answer, and the agent drops one it cannot parse, or one for a
// media line that does not exist, with a log line only; checked here first, such a
// candidate is refused with the reason instead.
#include <string_view>

#include "base/result.h"

namespace quorvel::platform {

// `text` is the candidate attribute ("candidate:…", without "a="); empty text (the end
// of candidates) passes. An address is an IP address, or a name ending in ".local",
// which webrtcbin resolves itself.
Outcome check_remote_candidate(std::string_view text, unsigned mline_index, unsigned media_lines);

}  // namespace quorvel::platform
