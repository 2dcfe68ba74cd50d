#pragma once
// Which items of the web view's own right-click menu the app shows. A desktop app
// offers no browser menu (Back, Forward, Stop, Reload, links, images): only the editing
// items inside an editable field, and nothing elsewhere.
#include <cstddef>
#include <span>
#include <vector>

namespace quorvel::platform {

enum class MenuItemRole { Editing, Separator, Other };

// The positions of the items to keep, in order. Separators stay only between two
// kept items, once. An empty result means no menu at all.
std::vector<std::size_t> context_menu_items_to_keep(std::span<const MenuItemRole> items, bool in_editable_field);

}  // namespace quorvel::platform
