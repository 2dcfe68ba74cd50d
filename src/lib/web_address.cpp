/*
 * Splits an http(s) address into scheme, host and port, rebuilds an origin string from those
 * parts, and tells whether a host is this machine. Scheme and host are lowercased while parsing,
 * so callers can compare them directly. The host is stored without brackets, the form that both
 * web_origin and is_loopback_host expect.
 */
#include "lib/web_address.h"

#include <algorithm>
#include <cctype>

namespace quorvel {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The size and digit tests run before std::stoi, so it cannot throw. "127.1" yields two parts and
// is refused.
bool is_dotted_loopback(std::string_view host) {
  // 127.a.b.c with four decimal parts of at most three digits each.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  std::size_t start = 0;
  // With <=, a trailing dot still gives one last, empty part, so "127.0.0.1." is refused.
  while (start <= host.size()) {
    const auto end = std::min(host.find('.', start), host.size());
    const auto part = host.substr(start, end - start);
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
        std::stoi(std::string(part)) > 255)
      return false;
    ++parts;
    start = end + 1;
  }
  return parts == 4;
}

}  // namespace

std::optional<WebAddress> parse_web_address(std::string_view url) {
  // Spaces, control bytes and DEL are refused anywhere in the text, before any splitting.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return std::nullopt;
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  WebAddress address{lower(url.substr(0, colon)), {}};
  if (address.scheme != "http" && address.scheme != "https") return std::nullopt;

  auto authority = url.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User information before the host would let "https://trusted@evil" read as trusted.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host;
  // Both branches leave in authority only what follows the host: "[::1]:8080" gives host "::1" and
  // rest ":8080". Colons inside the brackets are thus not taken for the port.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    authority.remove_prefix(close + 1);
  } else {
    const auto port = authority.find(':');
    host = authority.substr(0, port);
    authority.remove_prefix(port == std::string_view::npos ? authority.size() : port);
  }
  if (!authority.empty()) {
    const auto port = authority.substr(1);
    // Text after a closing bracket must start with a colon, and a colon without digits is refused.
    if (!authority.starts_with(':') || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), ::isdigit))
      return std::nullopt;
    address.port = port;
  }
  if (host.empty()) return std::nullopt;
  address.host = lower(host);
  return address;
}

std::string web_origin(const WebAddress& address) {
  // Only a bracketed host can hold a colon after parsing, since an unbracketed one is cut at its
  // first colon.
  const bool ipv6 = address.host.find(':') != std::string::npos;
  std::string origin = address.scheme + "://" + (ipv6 ? "[" + address.host + "]" : address.host);
  if (!address.port.empty()) origin += ":" + address.port;
  return origin;
}

bool is_loopback_host(std::string_view host) {
  const auto name = lower(host);
  return name == "localhost" || name == "::1" || is_dotted_loopback(name);
}

}  // namespace quorvel
