import { describe, expect, it } from "vitest";
import { withValueAtPath } from "./recordPaths";

describe("writing by path", () => {
  it("follows dots into nested records and creates them", () => {
    const row = { _id: "r", item: { name: "Bolt", sku: "B1" } };
    expect(withValueAtPath(row, "item.name", "Nut")).toEqual({ _id: "r", item: { name: "Nut", sku: "B1" } });
    expect(withValueAtPath(row, "extra.deep.key", 1)).toMatchObject({ extra: { deep: { key: 1 } } });
    expect(row.item.name).toBe("Bolt");
  });
});
