/*
 * Makes one pass over the menu, holding back a separator until another editing item follows it, so
 * none ends up leading, trailing or doubled.
 */
#include "platform/context_menu_items.h"

namespace quorvel::platform {

std::vector<std::size_t> context_menu_items_to_keep(std::span<const MenuItemRole> items, bool in_editable_field) {
  std::vector<std::size_t> kept;
  if (!in_editable_field) return kept;
  const std::size_t none = items.size();
  std::size_t separator = none;  // the first separator since the last kept item
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == MenuItemRole::Separator) {
      // For E S S E the second separator is skipped, giving positions 0, 1, 3.
      if (!kept.empty() && separator == none) separator = i;
    } else if (items[i] == MenuItemRole::Editing) {
      if (separator != none) kept.push_back(separator);
      separator = none;
      kept.push_back(i);
    }
  }
  return kept;
}

}  // namespace quorvel::platform
