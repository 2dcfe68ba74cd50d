#pragma once
// The parts of an http(s) address that decide where a request may go.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct WebAddress {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case, without brackets for IPv6
  std::string port;    // as written, empty when the address names none
};

// "scheme://host[:port]", with brackets around an IPv6 host.
std::string web_origin(const WebAddress& address);

// Parses an absolute http or https address with a host; anything else is nullopt.
std::optional<WebAddress> parse_web_address(std::string_view url);

// localhost, 127.0.0.0/8 and ::1: traffic that never leaves this machine.
bool is_loopback_host(std::string_view host);

}  // namespace quorvel
