#pragma once
// Which addresses may leave the app for the system's default handler.
#include <string_view>

#include "platform/shell.h"

namespace quorvel {

// Only http, https, mailto and tel: a file:, javascript: or custom-scheme address
// would let page content start local programs or open local files.
bool is_external_url_allowed(std::string_view url);

// Only the app's own origin loads in the window; a link the user clicked to an address
// that may leave the app opens outside; everything else (a script setting location, a
// redirect, file:, data:) is refused, so no other page can fill the undecorated window.
platform::NavigationVerdict decide_navigation(std::string_view url, bool clicked_by_user);

// The page script that sends eligible link clicks to the system browser.
std::string_view link_click_script();

}  // namespace quorvel
