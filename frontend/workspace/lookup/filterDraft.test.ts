import { describe, expect, test } from "vitest";
import {
  dateRangeValue,
  filterActive,
  flipSortDirection,
  pressSort,
  setDraftValue,
  sortAscending,
} from "./filterDraft";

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
