import { describe, expect, it } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { hasUnsavedChanges, valuesDiffer } from "./recordCompare";

describe("unsaved changes", () => {
  const base: Rec = { _id: "1", name: "Acme", lines: [{ _id: "a", qty: 1 }], address: { city: "Austin" } };
  it.each<[string, Rec, Rec, boolean]>([
    ["the same record", base, { ...base }, false],
    ["absent → empty list is no change", base, { ...base, tags: [] }, false],
    ["absent → empty object is no change", base, { ...base, extra: {} }, false],
    ["null → empty list is no change", { ...base, tags: null }, { ...base, tags: [] }, false],
    ["absent → empty text is a change", base, { ...base, note: "" }, true],
    ["absent → zero is a change", base, { ...base, count: 0 }, true],
    ["absent → false is a change", base, { ...base, done: false }, true],
    ["a view key never counts", base, { ...base, meta__active_tab: "lines" }, false],
    ["a changed view key never counts", { ...base, meta__x: 1 }, { ...base, meta__x: 2 }, false],
    ["a field of a nested record", base, { ...base, address: { city: "Dallas" } }, true],
    ["a field of a list row", base, { ...base, lines: [{ _id: "a", qty: 2 }] }, true],
    ["a row added to a list", base, { ...base, lines: [{ _id: "a", qty: 1 }, { _id: "b" }] }, true],
    ["a row removed from a list", base, { ...base, lines: [] }, true],
    ["an emptied nested field", base, { ...base, address: { city: "Austin", zip: [] } }, false],
    ["a number typed as text", { ...base, qty: 1 }, { ...base, qty: "1" }, true],
    ["a list against a record with the same keys", { ...base, x: ["a"] }, { ...base, x: { 0: "a" } }, true],
    ["a new record never saved", base, { ...base, temp: true }, true],
  ])("%s", (_, baseline, data, unsaved) => {
    expect(hasUnsavedChanges(data, baseline)).toBe(unsaved);
  });

  it("is false without a record or a baseline", () => {
    expect(hasUnsavedChanges(undefined, base)).toBe(false);
    expect(hasUnsavedChanges({ ...base, temp: true }, undefined)).toBe(false);
  });

  it("returns to no change when the earlier value is typed back", () => {
    const edited = { ...base, name: "Acme Co" };
    expect(hasUnsavedChanges(edited, base)).toBe(true);
    expect(hasUnsavedChanges({ ...edited, name: "Acme" }, base)).toBe(false);
  });

  it("never counts a date as empty", () => {
    expect(valuesDiffer(new Date(0), undefined)).toBe(true);
    expect(valuesDiffer(new Date(0), new Date(1))).toBe(true);
    expect(valuesDiffer(new Date(0), new Date(0))).toBe(false);
  });
});
