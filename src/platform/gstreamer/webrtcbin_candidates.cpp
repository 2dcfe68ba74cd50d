/*
 * Checks the text of a remote ICE candidate field by field before it is given to the WebRTC stack,
 * and names the first problem found. The text is split into words, the six fixed fields are
 * checked by position, and the rest is read as key and value pairs. The small helpers only judge
 * single words.
 */
#include "platform/gstreamer/webrtcbin_candidates.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace quorvel::platform {

namespace {

// Runs of spaces count as one break, so no empty words arise. The views point into text and must
// not outlive it.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const auto end = std::min(text.find(' '), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// The whole word must be digits: "12a" stops early, an empty word is an error, and a value too
// large for the type is reported as out of range.
bool is_number(std::string_view word, unsigned long long max) {
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && value <= max;
}

bool is_ip_address(std::string_view word) {
  // inet_pton needs a terminated string, which a slice of the candidate is not.
  const std::string text(word);
  std::array<unsigned char, 16> address{};
  return inet_pton(AF_INET, text.c_str(), address.data()) == 1 ||
         inet_pton(AF_INET6, text.c_str(), address.data()) == 1;
}

bool same_text(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(y); });
}

Outcome refused(const std::string& reason) {
  return fail("The WebRTC stack cannot use the remote candidate: " + reason);
}

}  // namespace

Outcome check_remote_candidate(std::string_view text, unsigned mline_index, unsigned media_lines) {
  // Empty text passes whatever the media line, since it marks the end of candidates.
  if (text.empty()) return succeeded();
  if (mline_index >= media_lines)
    return refused("media line " + std::to_string(mline_index) + " does not exist (the offer has " +
                   std::to_string(media_lines) + ")");
  if (!text.starts_with("candidate:")) return refused("it does not begin with \"candidate:\"");
  // candidate:{foundation} {component} {transport} {priority} {address} {port} typ {type} [{key} {value}]…
  const auto words = words_of(text);
  // Six fixed fields plus at least the typ pair make 8 words; 9 would leave a key without its
  // value. This also keeps every index below in range.
  if (words.size() < 8 || (words.size() - 6) % 2 != 0) return refused("it has missing or extra fields");
  if (words[0].size() == std::string_view("candidate:").size()) return refused("it has no foundation");
  if (!is_number(words[1], 256)) return refused("its component is not a number");
  if (!is_number(words[3], 0xffffffffULL)) return refused("its priority is not a number");
  const std::string_view address = words[4];
  // The length test refuses a bare ".local", which is exactly 6 characters.
  if (!is_ip_address(address) && !(address.size() > 6 && address.ends_with(".local")))
    return refused("its address is neither an IP address nor a .local name");
  if (!is_number(words[5], 65535)) return refused("its port is not a number from 0 to 65535");
  std::string_view type, tcp_type;
  // Pairs may come in any order, unknown keys are ignored, and a repeated typ or tcptype takes the
  // last value.
  for (std::size_t i = 6; i < words.size(); i += 2) {
    const auto key = words[i], value = words[i + 1];
    if (key == "typ") type = value;
    if (key == "tcptype") tcp_type = value;
    if (key == "raddr" && !is_ip_address(value)) return refused("its related address is not an IP address");
  }
  if (type != "host" && type != "srflx" && type != "prflx" && type != "relay")
    return refused("its type is not host, srflx, prflx or relay");
  // Transport is matched without regard to case, but the tcptype values must be lower case. UDP
  // needs no tcptype.
  if (same_text(words[2], "UDP")) return succeeded();
  if (same_text(words[2], "TCP") && (tcp_type == "active" || tcp_type == "passive" || tcp_type == "so"))
    return succeeded();
  return refused("its transport is neither UDP nor TCP with a tcptype");
}

}  // namespace quorvel::platform
