#pragma once
// Line-level reading and editing of SDP text: the summary that goes into the
// offer diagnostic, the H.264 format parameters the agent must see, and the media
// id and ICE user fragment a local candidate belongs to.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::support {

// The offer's media, codec and direction lines, joined with line feeds.
std::string summarize_offer_sdp(std::string_view sdp);

// Replaces the a=fmtp line of every H264 payload type (adding one where missing).
std::string with_h264_fmtp(std::string_view sdp, std::string_view fmtp);

struct MediaIdentity {
  std::optional<std::string> mid;
  std::optional<std::string> ice_ufrag;  // the media section's, else the session's
};

// The identity of media description `mline_index`, or nothing when there is none.
std::optional<MediaIdentity> media_identity(std::string_view sdp, unsigned mline_index);

}  // namespace quorvel::support
