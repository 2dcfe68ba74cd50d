import { describe, expect, it } from "vitest";
import { markForKey } from "./changeMarks";

describe("slot change mark", () => {
  const diff = {
    title: "changed",
    "customer.name": "added",
    "customer.phone": "removed",
    "ship.city": "removed",
    "ship.zip": "added",
    "lines[a1]": "added",
    "lines[a1].qty": "changed",
    titles: "added",
  } as const;
  it.each([
    ["the mark at exactly the key", "title", "changed"],
    ["changed wins inside", "lines[a1]", "added"],
    ["added over removed inside", "customer", "added"],
    ["added over removed, any order", "ship", "added"],
    ["only a key and a dot count as inside", "tit", undefined],
    ["nothing marked", "notes", undefined],
  ])("%s", (_name, key, mark) => {
    expect(markForKey(diff, key)).toBe(mark);
  });
  it("prefers changed, then added, then removed among nested marks", () => {
    expect(markForKey({ "a.x": "removed", "a.y": "changed", "a.z": "added" }, "a")).toBe("changed");
    expect(markForKey({ "a.x": "removed" }, "a")).toBe("removed");
    expect(markForKey(undefined, "a")).toBeUndefined();
  });
});
