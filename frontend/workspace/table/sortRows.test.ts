import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { compareValues, nextSort, sortRows } from "./sortRows";

// A zone west of UTC: there a date read as UTC midnight falls on the evening before.
const zoneBefore = process.env.TZ;
beforeAll(() => {
  process.env.TZ = "America/Chicago";
});
afterAll(() => {
  process.env.TZ = zoneBefore;
});

describe("the sortable table's order", () => {
  const ordered = (values: unknown[], dir: "asc" | "desc" = "asc") =>
    sortRows(
      values.map((v) => ({ v })),
      { key: "v", dir },
    ).map((row) => row.v);

  // Each input is in neither its sorted order nor that order reversed, and where the texts
  // would sort otherwise the expected order is not the text order.
  test.each([
    ["numbers by value, not by text", [10, 9, 100], [9, 10, 100]],
    [
      "dates across a year boundary",
      ["2026-01-05", "2025-12-31", "2026-01-01"],
      ["2025-12-31", "2026-01-01", "2026-01-05"],
    ],
    [
      "date-times by instant, not by the text of their zones",
      ["2026-01-05T09:00:00Z", "2026-01-05T16:00:00+09:00", "2026-01-05T08:00:00-02:00"],
      ["2026-01-05T16:00:00+09:00", "2026-01-05T09:00:00Z", "2026-01-05T08:00:00-02:00"],
    ],
    [
      "a bare date and a date-time without zone on one clock",
      ["2026-01-05", "2026-01-04T20:00", "2026-01-05T08:30"],
      ["2026-01-04T20:00", "2026-01-05", "2026-01-05T08:30"],
    ],
    // One of the two is not a date: their texts decide.
    ["a date and a text by text", ["Jan 5th", "2025-12-31"], ["2025-12-31", "Jan 5th"]],
    ["mixed text by locale order, nothing as empty", ["beta", null, "Alpha"], [null, "Alpha", "beta"]],
  ])("%s", (_name, input, expected) => {
    expect(ordered(input)).toEqual(expected);
    expect(ordered(input, "desc")).toEqual([...expected].reverse());
  });

  test("the rows given keep their order; the sorted copy holds the same rows", () => {
    const rows = [{ v: 3 }, { v: 1 }, { v: 2 }];
    const before = [...rows];
    const sorted = sortRows(rows, { key: "v", dir: "asc" });
    expect(rows).toEqual(before);
    expect(rows.every((row, index) => row === before[index])).toBe(true);
    expect(sorted.map((row) => row.v)).toEqual([1, 2, 3]);
    expect(sorted).not.toBe(rows);
    expect(sortRows(rows, null)).toEqual(rows);
    expect(compareValues("2025-12-31", "2026-01-05")).toBeLessThan(0);
  });

  test("a header press cycles ascending, descending, none; another column starts ascending", () => {
    expect(nextSort(null, "a")).toEqual({ key: "a", dir: "asc" });
    expect(nextSort({ key: "a", dir: "asc" }, "a")).toEqual({ key: "a", dir: "desc" });
    expect(nextSort({ key: "a", dir: "desc" }, "a")).toBeNull();
    expect(nextSort({ key: "a", dir: "desc" }, "b")).toEqual({ key: "b", dir: "asc" });
  });
});
