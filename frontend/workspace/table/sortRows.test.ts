import { describe, expect, test } from "vitest";
import { compareValues, nextSort, sortRows } from "./sortRows";

describe("the sortable table's order", () => {
  const ordered = (values: unknown[], dir: "asc" | "desc" = "asc") =>
    sortRows(
      values.map((v) => ({ v })),
      { key: "v", dir },
    ).map((row) => row.v);

  test.each([
    ["numbers by value, not by text", [10, 9, 100], [9, 10, 100]],
    ["dates across a year boundary", ["2026-01-05", "2025-12-31"], ["2025-12-31", "2026-01-05"]],
    [
      "date-times by instant",
      ["2026-01-05T09:00:00Z", "2025-12-31T23:59:00Z", "2026-01-05T08:00:00Z"],
      ["2025-12-31T23:59:00Z", "2026-01-05T08:00:00Z", "2026-01-05T09:00:00Z"],
    ],
    // One of the two is not a date: their texts decide.
    ["a date and a text by text", ["Jan 5th", "2025-12-31"], ["2025-12-31", "Jan 5th"]],
    ["mixed text by locale order, nothing as empty", ["beta", null, "Alpha"], [null, "Alpha", "beta"]],
  ])("%s", (_name, input, expected) => {
    expect(ordered(input)).toEqual(expected);
  });

  test("descending reverses and the input keeps its order", () => {
    const input = [3, 1, 2];
    expect(ordered(input, "desc")).toEqual([3, 2, 1]);
    expect(input).toEqual([3, 1, 2]);
    expect(compareValues("2025-12-31", "2026-01-05")).toBeLessThan(0);
  });

  test("a header press cycles ascending, descending, none; another column starts ascending", () => {
    expect(nextSort(null, "a")).toEqual({ key: "a", dir: "asc" });
    expect(nextSort({ key: "a", dir: "asc" }, "a")).toEqual({ key: "a", dir: "desc" });
    expect(nextSort({ key: "a", dir: "desc" }, "a")).toBeNull();
    expect(nextSort({ key: "a", dir: "desc" }, "b")).toEqual({ key: "b", dir: "asc" });
  });
});
