/*
 * Trims the menu WebKit proposes, in place, each time the web view raises its context-menu signal.
 * The handler reduces every item to a role and passes the roles, with whether the click hit an
 * editable field, to context_menu_items_to_keep. That returns the indexes to keep; the other items
 * are removed, or the whole menu is suppressed when nothing is kept.
 */
#include "platform/linux/context_menu_gtk.h"

#include <vector>

#include "platform/context_menu_items.h"

namespace quorvel::platform::gtk {
namespace {

MenuItemRole role_of(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return MenuItemRole::Separator;
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
      return MenuItemRole::Editing;
    // Actions not listed above, such as reload or opening a link, land here.
    default:
      return MenuItemRole::Other;
  }
}

// Returning TRUE shows no menu.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  // The two vectors run in parallel, so an index chosen from the roles also names the item.
  std::vector<WebKitContextMenuItem*> items;
  std::vector<MenuItemRole> roles;
  for (GList* link = webkit_context_menu_get_items(menu); link; link = link->next) {
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(link->data));
    roles.push_back(role_of(items.back()));
  }
  const auto kept = context_menu_items_to_keep(roles, webkit_hit_test_result_context_is_editable(hit));
  if (kept.empty()) return TRUE;
  // Removal waits until the list has been walked, because it changes the list that loop follows.
  std::vector<bool> keep(items.size(), false);
  for (const std::size_t index : kept) keep[index] = true;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!keep[i]) webkit_context_menu_remove(menu, items[i]);
  return FALSE;
}

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace quorvel::platform::gtk
