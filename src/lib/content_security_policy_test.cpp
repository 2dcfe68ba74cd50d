/*
 * Checks the exact Content-Security-Policy text built from environment addresses, a support
 * address and map settings. The table tests give the expected image and connection directives, and
 * policy_with puts them between the fixed ones, so a changed order, a repeated origin or a stray
 * separator fails the comparison. The support test looks for one directive inside the text
 * instead. No file is read or parsed: each test fills an EnvironmentAddresses directly.
 */
#include "lib/content_security_policy.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Repeats the policy's opening directives word for word, so a change to them in
// content_security_policy has to be made here too. It ends in "; " because policy_with appends the
// image directive straight after it.
constexpr const char* kFixed =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; ";

// The whole header with these two directives between the fixed ones.
std::string policy_with(const char* images, const char* connections) {
  return std::string(kFixed) + images + "; " + connections + "; frame-src 'none'; object-src 'none'";
}

TEST(ContentSecurityPolicy, LetsThePageReachOnlyTheConfiguredEnvironmentsOrigins) {
  struct Case {
    const char* name;
    // The map is walked in key order, which fixes the order of the expected origins: "demo" is
    // handled before "main", and "local" before "main", however a case lists them.
    std::map<std::string, std::string> addresses;
    const char* images;
    const char* connections;
  };
  const Case cases[] = {
      {"no environment: the app's own origin, and pictures from any https host",
       {},
       "img-src 'self' data: blob: https:",
       "connect-src 'self'"},
      {"the origin without the API path, in http and ws forms",
       {{"local", "http://127.0.0.1:7300/api/"}},
       "img-src 'self' data: blob: https: http://127.0.0.1:7300",
       "connect-src 'self' http://127.0.0.1:7300 ws://127.0.0.1:7300"},
      {"https pairs with wss; one origin named once, in lower case; https pictures need no origin",
       {{"demo", "https://API.quorvel.example/demo/"}, {"main", "https://api.quorvel.example/"}},
       "img-src 'self' data: blob: https:",
       "connect-src 'self' https://api.quorvel.example wss://api.quorvel.example"},
      {"each environment's own origin, ports kept, IPv6 in brackets",
       {{"local", "http://[::1]:7300/"}, {"main", "https://api.quorvel.example:8443/"}},
       "img-src 'self' data: blob: https: http://[::1]:7300",
       "connect-src 'self' http://[::1]:7300 ws://[::1]:7300 https://api.quorvel.example:8443 "
       "wss://api.quorvel.example:8443"},
      {"an address that is not http(s) adds nothing",
       {{"odd", "ftp://files.example/"}},
       "img-src 'self' data: blob: https:",
       "connect-src 'self'"},
  };
  for (const auto& c : cases) {
    EnvironmentAddresses environments;
    environments.addresses = c.addresses;
    EXPECT_EQ(content_security_policy(environments), policy_with(c.images, c.connections)) << c.name;
  }
}

TEST(ContentSecurityPolicy, LetsThePageReachTheSupportServer) {
  EnvironmentAddresses environments;
  environments.addresses = {{"local", "http://127.0.0.1:7300/"}};
  environments.support_address = "http://127.0.0.1:7310/";
  // The closing semicolon is part of the searched text, so the support server's ws origin must be
  // the last connection: the support address is added after the environments' own.
  EXPECT_NE(content_security_policy(environments)
                .find("connect-src 'self' http://127.0.0.1:7300 ws://127.0.0.1:7300 http://127.0.0.1:7310 "
                      "ws://127.0.0.1:7310;"),
            std::string::npos);
}

// The map's worker fetches the style, tiles and sprites itself; it runs under the same policy.
TEST(ContentSecurityPolicy, LetsTheHostedMapStyleLoadFromItsOrigins) {
  const struct {
    const char* name;
    std::optional<MapSettings> map;
    const char* images;
    const char* connections;
  } cases[] = {
      {"no map settings: the offline style needs nothing", std::nullopt,
       "img-src 'self' data: blob: https:", "connect-src 'self'"},
      {"the style's origin and the tile origin, each once; https pictures are allowed anyway",
       MapSettings{.style = "https://maps.example/styles/ops.json",
                   .access_token = "pk.abc",
                   .origins = {"https://maps.example", "https://tiles.maps.example"}},
       "img-src 'self' data: blob: https:", "connect-src 'self' https://maps.example https://tiles.maps.example"},
      {"a plain-http style on this machine",
       MapSettings{
           .style = "http://127.0.0.1:8080/style.json", .access_token = "", .origins = {"http://127.0.0.1:8080"}},
       "img-src 'self' data: blob: https: http://127.0.0.1:8080", "connect-src 'self' http://127.0.0.1:8080"},
  };
  // Only map is set, so the expected connections hold no ws or wss form: map origins are added as
  // they stand, while environment and support addresses also get a WebSocket one.
  for (const auto& c : cases) {
    EnvironmentAddresses environments;
    environments.map = c.map;
    EXPECT_EQ(content_security_policy(environments), policy_with(c.images, c.connections)) << c.name;
  }
}

}  // namespace
}  // namespace quorvel
