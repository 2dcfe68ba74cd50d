#pragma once
// Line-level reading and editing of SDP text: the summary that goes into the
// offer diagnostic, the H.264 format parameters and track ids the agent must see,
// and the media id and ICE user fragment a local candidate belongs to.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::support {

// The offer's media, codec and direction lines, joined with line feeds.
std::string summarize_offer_sdp(std::string_view sdp);

// Replaces the a=fmtp line of every H264 payload type (adding one where missing).
std::string with_h264_fmtp(std::string_view sdp, std::string_view fmtp);

// Names our stream and track in every media section ("a=msid:STREAM TRACK"): each
// a=msid line is replaced, and where there is none one follows each a=mid line.
// webrtcbin writes msid only once media flows, naming the track after its pad, but
// the agent must see our ids from the first offer on. An empty track id changes nothing.
std::string with_msid(std::string_view sdp, std::string_view stream_id, std::string_view track_id);

struct MediaIdentity {
  std::optional<std::string> mid;
  std::optional<std::string> ice_ufrag;  // the media section's, else the session's
};

// The identity of media description `mline_index`, or nothing when there is none.
std::optional<MediaIdentity> media_identity(std::string_view sdp, unsigned mline_index);

}  // namespace quorvel::support
