#pragma once
// The web view's right-click menu, cut down to what a desktop app offers: the editing
// items inside an editable field, no menu elsewhere.
#include <webkit2/webkit2.h>

namespace quorvel::platform::gtk {

void limit_context_menu(WebKitWebView* view);

}  // namespace quorvel::platform::gtk
