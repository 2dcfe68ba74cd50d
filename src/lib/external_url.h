#pragma once
// Which addresses may leave the app for the system's default handler.
#include <string_view>

namespace quorvel {

// Only http, https, mailto and tel: a file:, javascript: or custom-scheme address
// would let page content start local programs or open local files.
bool is_external_url_allowed(std::string_view url);

// The page script that sends eligible link clicks to the system browser.
std::string_view link_click_script();

}  // namespace quorvel
