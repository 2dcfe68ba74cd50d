#include "lib/external_url.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ExternalUrl, OnlyWebMailAndPhoneAddressesLeaveTheApp) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://127.0.0.1:7300/", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:help@example.com", true},
      {"tel:+15551234567", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"app://main/index.html", false},
      {"smb://server/share", false},
      {"https:example.com", false},
      {"https://exa\nmple.com", false},
      {"example.com", false},
      {"", false},
      {":http", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_external_url_allowed(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace quorvel
