#include "lib/content_security_policy.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr const char* kFixed =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; ";

TEST(ContentSecurityPolicy, LetsThePageReachOnlyTheConfiguredEnvironmentsOrigins) {
  struct Case {
    const char* name;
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
    EXPECT_EQ(content_security_policy(environments),
              std::string(kFixed) + c.images + "; " + c.connections + "; frame-src 'none'; object-src 'none'")
        << c.name;
  }
}

TEST(ContentSecurityPolicy, LetsThePageReachTheSupportServer) {
  EnvironmentAddresses environments;
  environments.addresses = {{"local", "http://127.0.0.1:7300/"}};
  environments.support_address = "http://127.0.0.1:7310/";
  EXPECT_NE(content_security_policy(environments)
                .find("connect-src 'self' http://127.0.0.1:7300 ws://127.0.0.1:7300 http://127.0.0.1:7310 "
                      "ws://127.0.0.1:7310;"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvel
