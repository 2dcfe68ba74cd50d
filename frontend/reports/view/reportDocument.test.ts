import { describe, expect, it } from "vitest";
import { isDirty, saveButtonState, toggledField, workingCopyAfterSave } from "./reportDocument";

describe("the report document's working copy", () => {
  it.each([
    ["same content", true, { a: true }, { a: true }, false],
    ["a field differs", true, { a: true }, { a: false }, true],
    ["the report does not save", false, { a: true }, { a: false }, false],
    ["no saved copy", true, null, { a: true }, false],
    ["no working copy", true, { a: true }, null, false],
  ])("%s: dirty %s", (_name, canSave, saved, working, expected) => {
    expect(isDirty(canSave, saved, working)).toBe(expected);
  });

  it("returns to clean after a stored field is toggled twice", () => {
    const saved = { _id: "r1", picked_1: true };
    const twice = toggledField(toggledField({ ...saved }, "picked_1"), "picked_1");
    expect(isDirty(true, saved, twice)).toBe(false);
  });

  it("stays dirty after a field the stored record lacks is toggled twice", () => {
    const saved = { _id: "r1" };
    const twice = toggledField(toggledField({ ...saved }, "picked_1"), "picked_1");
    expect(twice).toEqual({ _id: "r1", picked_1: false });
    expect(isDirty(true, saved, twice)).toBe(true);
  });

  it.each([
    [true, true, "saving"],
    [true, false, "saving"],
    [false, true, "unsaved"],
    [false, false, "saved"],
  ] as const)("saving %s, dirty %s reads %s", (saving, dirty, expected) => {
    expect(saveButtonState(saving, dirty)).toBe(expected);
  });

  it.each([
    [
      "the stored record when nothing changed meanwhile",
      { _id: "r", a: true, updated: "t2" },
      { _id: "r", a: true },
      { _id: "r", a: true },
      { _id: "r", a: true, updated: "t2" },
    ],
    [
      "a field clicked during the save keeps the click",
      { _id: "r", a: true, b: false },
      { _id: "r", a: true, b: false },
      { _id: "r", a: true, b: true },
      { _id: "r", a: true, b: true },
    ],
    [
      "a new field clicked during the save keeps the click",
      { _id: "r", a: true },
      { _id: "r", a: true },
      { _id: "r", a: true, c: true },
      { _id: "r", a: true, c: true },
    ],
  ])("after a save: %s", (_name, stored, sent, current, expected) => {
    expect(workingCopyAfterSave(stored, sent, current)).toEqual(expected);
  });
});
