/*
 * Table-driven checks of the two address decisions: which addresses may be handed to the system,
 * and what the window does with a navigation. A rule is covered by adding a row, and a failing row
 * prints its address.
 */
#include "lib/external_url.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ExternalUrl, OnlyWebMailAndPhoneAddressesLeaveTheApp) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The refused rows stop at different steps. "example.com" and "" have no colon, ":http" has an
  // empty scheme, and "https:example.com" lacks the "//" after it. The address with the line break
  // passes all of that and fails only in the final scan for control characters.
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

TEST(ExternalUrl, OnlyTheAppLoadsInTheWindowAndClickedLinksOpenOutside) {
  using enum platform::NavigationVerdict;
  struct Case {
    const char* url;
    bool clicked;
    platform::NavigationVerdict verdict;
  };
  const Case cases[] = {
      {"app://main/index.html?welcome=abc", false, Load},
      {"app://main", false, Load},
      {"app://main#records", true, Load},
      {"app://mainx.example/index.html", false, Refuse},
      {"app://main.evil/index.html", true, Refuse},
      {"app://other/index.html", false, Refuse},
      {"http://127.0.0.1:7300/", false, Refuse},
      {"https://example.com/sign-in", false, Refuse},
      {"https://example.com/help", true, OpenOutside},
      {"mailto:help@example.com", true, OpenOutside},
      {"file:///etc/passwd", true, Refuse},
      {"data:text/html,<p>x</p>", true, Refuse},
      {"javascript:alert(1)", true, Refuse},
      {"about:blank", false, Refuse},
      {"", false, Refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(decide_navigation(c.url, c.clicked), c.verdict) << c.url;
}

}  // namespace
}  // namespace quorvel
