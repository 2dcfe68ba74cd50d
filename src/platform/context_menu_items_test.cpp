/*
 * Checks the menu filter in both modes: outside an editable field everything is dropped, and
 * inside one a table of menus is compared with the exact positions expected. The table
 * concentrates on separators, whose fate depends on the items around them.
 */
#include "platform/context_menu_items.h"

#include <gtest/gtest.h>

namespace quorvel::platform {
namespace {

constexpr auto E = MenuItemRole::Editing;
constexpr auto S = MenuItemRole::Separator;
constexpr auto O = MenuItemRole::Other;

TEST(ContextMenuItems, OutsideAnEditableFieldNothingShows) {
  // The page's own menu (Back, Forward, Stop, Reload) and a selection's Copy alike.
  EXPECT_TRUE(context_menu_items_to_keep(std::vector{O, O, O, O}, false).empty());
  // An editing item alone is not enough: the field flag decides first.
  EXPECT_TRUE(context_menu_items_to_keep(std::vector{E, S, O}, false).empty());
}

TEST(ContextMenuItems, InAnEditableFieldOnlyEditingItemsAndTheSeparatorsBetweenThemShow) {
  struct Case {
    const char* name;
    std::vector<MenuItemRole> items;
    std::vector<std::size_t> kept;
  };
  const Case cases[] = {
      {"a text field's menu", {E, E, S, E, E, E, E, S, E, S, E, E}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"no editing items", {O, S, O}, {}},
      {"empty", {}, {}},
      {"leading and trailing separators", {S, E, S}, {1}},
      {"separators in a row", {E, S, S, E}, {0, 1, 3}},
      {"a removed group between separators", {E, S, O, O, S, E}, {0, 1, 5}},
      {"others mixed in", {O, E, O, E, S, O}, {1, 3}},
      {"separator after others only", {O, S, E}, {2}},
  };
  // The case name is printed on failure, as all rows share this one expectation.
  for (const auto& c : cases) EXPECT_EQ(context_menu_items_to_keep(c.items, true), c.kept) << c.name;
}

}  // namespace
}  // namespace quorvel::platform
