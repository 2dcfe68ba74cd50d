import { describe, expect, test } from "vitest";
import {
  dateRangeValue,
  filterActive,
  flipSortDirection,
  pressSort,
  setDraftValue,
  sortAscending,
} from "./filterDraft";
import { isFlagged, readColumn, visibleColumns } from "./lookupColumns";

describe("list columns", () => {
  const columns = [
    readColumn({ table_column_key: "document_title", table_column_label: "Title" }),
    readColumn({ table_column_key: "street", tile_table_hide_width: 600 }),
  ];
  test.each([
    [null, ["document_title", "street"]],
    [599, ["document_title"]],
    [600, ["document_title", "street"]],
  ])("at width %s the list shows %j", (width, keys) => {
    expect(visibleColumns(columns, width).map((column) => column.key)).toEqual(keys);
  });

  test("each key is read from either name; an empty tile label still wins", () => {
    expect(
      readColumn({
        tile_table_key: "a",
        tile_table_label: "",
        table_column_label: "A",
        tile_table_type: "date",
      }),
    ).toMatchObject({ key: "a", label: "", type: "date" });
    expect(readColumn({ table_column_key: "b" })).toMatchObject({
      label: "",
      type: "text",
      width: undefined,
    });
  });

  const flag = readColumn({ table_column_key: "document_flagged", table_column_type: "icon_flag" });
  test.each([
    ["the live map holds the id", { _id: "1", document_flagged: false }, { "1": true as const }, true],
    ["the map does not hold it and the row is flagged", { _id: "2", document_flagged: true }, {}, true],
    ["neither", { _id: "3", document_flagged: false }, { "1": true as const }, false],
  ])("flag column: %s", (_name, hit, map, shown) => {
    expect(isFlagged(hit, flag, map)).toBe(shown);
  });
});

describe("the filter draft", () => {
  test.each([
    ["a text", "acme", { k: "acme" }],
    ["an empty text removes the key", "", {}],
    ["an empty list removes the key", [], {}],
    ["none removes the key", null, {}],
    ["a list of values", ["a", "b"], { k: ["a", "b"] }],
    ["a toggle's true", true, { k: true }],
  ])("%s", (_name, value, expected) => {
    expect(setDraftValue({ k: "old" }, "k", value)).toEqual(expected);
  });

  test("a date range keeps an empty end and is nothing when both are empty", () => {
    expect(dateRangeValue("2026-01-01T06:00:00.000Z", null)).toEqual({
      from: "2026-01-01T06:00:00.000Z",
      to: "",
    });
    expect(setDraftValue({ d: { from: "x", to: "" } }, "d", dateRangeValue("", ""))).toEqual({});
  });

  test("sorting: another option selects it descending, the selected one clears, the direction flips", () => {
    const chosen = pressSort({ q: "x" }, "name");
    expect(chosen).toEqual({ q: "x", lookup_sort_key: "name", lookup_sort_direction: -1 });
    expect(sortAscending(chosen)).toBe(false);
    expect(sortAscending(flipSortDirection(chosen))).toBe(true);
    expect(sortAscending({ lookup_sort_key: "name" })).toBe(false);
    expect(pressSort(chosen, "name")).toEqual({ q: "x" });
    expect(pressSort(chosen, "date")).toMatchObject({ lookup_sort_key: "date", lookup_sort_direction: -1 });
  });

  test.each([
    [{}, false],
    [{ lookup_sort_direction: 1 }, false],
    [{ lookup_sort_key: "name", lookup_sort_direction: -1 }, true],
    [{ company_name: "a" }, true],
  ])("the filter button is highlighted for %j: %s", (filterDoc, active) => {
    expect(filterActive(filterDoc)).toBe(active);
  });
});
