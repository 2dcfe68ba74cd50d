/*
 * Reads and rewrites SDP one line at a time, without a full parser. The summary, the H.264 rewrite
 * and the identity lookup share a splitter that strips line ends, while with_msid walks the text
 * itself to keep them. No state is held between calls, and results are strings of their own.
 */
#include "support_native/sdp_text.h"

#include <array>
#include <vector>

namespace quorvel::support {

namespace {

// The lines are views into `sdp` and last only as long as its text. Both CRLF and bare line feeds
// end a line; blank lines are kept, but a final line end adds no empty entry.
std::vector<std::string_view> split_lines(std::string_view sdp) {
  std::vector<std::string_view> lines;
  while (!sdp.empty()) {
    auto end = sdp.find('\n');
    auto line = sdp.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    sdp.remove_prefix(end + 1);
  }
  return lines;
}

// "a=rtpmap:102 H264/90000" -> "102" when the encoding is H264.
std::optional<std::string_view> h264_payload_type(std::string_view line) {
  constexpr std::string_view prefix = "a=rtpmap:";
  if (!line.starts_with(prefix)) return std::nullopt;
  line.remove_prefix(prefix.size());
  auto space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto encoding = line.substr(space + 1);
  if (!(encoding.starts_with("H264/") || encoding.starts_with("h264/"))) return std::nullopt;
  return line.substr(0, space);
}

// "a=mid:video0" with the name "mid" gives "video0", and "a=mid:" gives an empty string, not
// nothing. The length test comes before the colon test so that the index stays within the line.
std::optional<std::string> attribute_value(std::string_view line, std::string_view name) {
  if (!line.starts_with("a=") || !line.substr(2).starts_with(name) || line.size() <= 2 + name.size() ||
      line[2 + name.size()] != ':')
    return std::nullopt;
  return std::string(line.substr(3 + name.size()));
}

}  // namespace

std::string summarize_offer_sdp(std::string_view sdp) {
  // These are plain prefixes: "a=send" covers both sendrecv and sendonly, and would also let
  // through other attributes that begin that way.
  static constexpr std::array<std::string_view, 7> kPrefixes{
      "m=video", "a=rtpmap:", "a=fmtp:", "a=rtcp-fb:", "a=send", "a=recv", "a=inactive"};
  std::string summary;
  for (auto line : split_lines(sdp)) {
    for (auto prefix : kPrefixes) {
      if (!line.starts_with(prefix)) continue;
      if (!summary.empty()) summary += '\n';
      summary += line;
      break;
    }
  }
  return summary;
}

std::string with_msid(std::string_view sdp, std::string_view stream_id, std::string_view track_id) {
  if (track_id.empty()) return std::string(sdp);
  const std::string msid = "a=msid:" + std::string(stream_id) + " " + std::string(track_id) + "\r\n";
  // Decided once for the whole text: if there is an a=msid line anywhere, such lines are replaced
  // and none are added.
  const bool has_msid = sdp.find("a=msid:") != std::string_view::npos;
  std::string rewritten;
  while (!sdp.empty()) {
    const auto end = sdp.find('\n');
    // The line keeps its line feed, so untouched lines are copied byte for byte; inserted msid
    // lines end in CRLF.
    const std::string_view line = sdp.substr(0, end == std::string_view::npos ? sdp.size() : end + 1);
    sdp.remove_prefix(line.size());
    if (line.starts_with("a=msid:")) {
      rewritten += msid;
    } else {
      rewritten += line;
      if (!has_msid && line.starts_with("a=mid:")) rewritten += msid;
    }
  }
  return rewritten;
}

// Collects the H264 payload types in a first pass, so an a=fmtp line is recognised even when it
// precedes its a=rtpmap line.
std::string with_h264_fmtp(std::string_view sdp, std::string_view fmtp) {
  const auto lines = split_lines(sdp);
  std::vector<std::string_view> h264_types;
  for (auto line : lines)
    if (auto type = h264_payload_type(line)) h264_types.push_back(*type);

  // The space after the type keeps type 10 from matching "a=fmtp:102 ...".
  auto is_h264_fmtp = [&](std::string_view line) {
    for (auto type : h264_types)
      if (line.starts_with("a=fmtp:" + std::string(type) + " ")) return true;
    return false;
  };
  auto has_fmtp = [&](std::string_view type) {
    for (auto line : lines)
      if (line.starts_with("a=fmtp:" + std::string(type) + " ")) return true;
    return false;
  };

  std::string rewritten;
  for (auto line : lines) {
    // Blank lines are dropped and every other line is written back with CRLF, whatever its end
    // was.
    if (line.empty()) continue;
    if (is_h264_fmtp(line)) {
      // Keeps the text up to and including the first space, such as "a=fmtp:102 ", and puts the
      // new parameters after it.
      rewritten += line.substr(0, line.find(' ') + 1);
      rewritten += fmtp;
    } else {
      rewritten += line;
    }
    rewritten += "\r\n";
    // Adds a line right after the a=rtpmap line, but only if the type has no a=fmtp line anywhere;
    // otherwise the type would end up with two.
    if (auto type = h264_payload_type(line); type && !has_fmtp(*type))
      rewritten += "a=fmtp:" + std::string(*type) + " " + std::string(fmtp) + "\r\n";
  }
  return rewritten;
}

std::optional<MediaIdentity> media_identity(std::string_view sdp, unsigned mline_index) {
  std::optional<std::string> session_ufrag;
  std::optional<MediaIdentity> found;
  // -1 means the session part before the first m= line; each m= line then moves on to index 0, 1
  // and so on.
  int current = -1;
  for (auto line : split_lines(sdp)) {
    if (line.starts_with("m=")) {
      ++current;
      if (current == static_cast<int>(mline_index)) found = MediaIdentity{};
      continue;
    }
    if (auto ufrag = attribute_value(line, "ice-ufrag")) {
      if (current < 0)
        session_ufrag = ufrag;
      else if (current == static_cast<int>(mline_index))
        found->ice_ufrag = ufrag;
    }
    if (auto mid = attribute_value(line, "mid"); mid && current == static_cast<int>(mline_index)) found->mid = mid;
  }
  // Done after the loop, so the section's own fragment wins over the session's. With neither
  // present the field stays empty.
  if (found && !found->ice_ufrag) found->ice_ufrag = session_ufrag;
  return found;
}

}  // namespace quorvel::support
