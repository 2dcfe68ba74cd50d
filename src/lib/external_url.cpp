#include "lib/external_url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quorvel {

bool is_external_url_allowed(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<std::string_view, 4> kAllowed{"http", "https", "mailto", "tel"};
  if (std::find(kAllowed.begin(), kAllowed.end(), scheme) == kAllowed.end()) return false;
  // A web address needs a host; control characters never belong in an address.
  if ((scheme == "http" || scheme == "https") && !url.substr(colon + 1).starts_with("//")) return false;
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

platform::NavigationVerdict decide_navigation(std::string_view url, bool clicked_by_user) {
  using enum platform::NavigationVerdict;
  if (url.starts_with(platform::kAppOrigin)) {
    const auto rest = url.substr(platform::kAppOrigin.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return Load;
  }
  if (clicked_by_user && is_external_url_allowed(url)) return OpenOutside;
  return Refuse;
}

std::string_view link_click_script() {
  // Primary-button clicks the page has not handled, without Meta or Alt, on an anchor
  // whose target is _blank or with Ctrl/Shift held, go to the system browser.
  return R"js(
(() => {
  const allowed = new Set(["http:", "https:", "mailto:", "tel:"]);
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.target instanceof Element ? event.target.closest("a") : null;
    if (!anchor || !anchor.href) return;
    if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(anchor.href, location.href); } catch { return; }
    if (!allowed.has(url.protocol)) return;
    event.preventDefault();
    window.__QUORVEL__.shell("opener_open_url", { url: url.href }).catch(() => {});
  });
})();
)js";
}

}  // namespace quorvel
