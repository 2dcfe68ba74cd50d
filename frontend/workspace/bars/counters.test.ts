import { expect, test } from "vitest";
import { counterButtons, toggleList } from "./counters";
import { menuLabel } from "./SectionMenu";

test.each([
  [{ linkCount: 2, flagCount: 5, reminderCount: 1 }, ["S-2", "F-5", "R-1"]],
  [{ linkCount: 0, flagCount: null, reminderCount: 3 }, ["R-3"]],
  [{ linkCount: null, flagCount: 0, reminderCount: 0 }, []],
  [{ linkCount: -1, flagCount: 1, reminderCount: null }, ["F-1"]],
])("counters %j show %j", (counts, labels) => {
  expect(counterButtons(counts).map((button) => button.label)).toEqual(labels);
});

test("a counter toggles its own list and replaces another", () => {
  expect(toggleList(null, "links")).toBe("links");
  expect(toggleList("links", "links")).toBeNull();
  expect(toggleList("links", "flags")).toBe("flags");
});

test("the menu button names the current entity by its title in any section, else by its key", () => {
  const menu = {
    menu_configs: [
      { menu_section: "Sales", menu_section_entities: [{ menu_entity: "order", menu_title: "Orders" }] },
      { menu_section: "Stock", menu_section_entities: [{ menu_entity: "item", menu_title: "Items" }] },
    ],
  };
  expect(menuLabel(menu, "item")).toBe("Items");
  expect(menuLabel(menu, "zone")).toBe("zone");
  expect(menuLabel(null, "")).toBe("");
});
