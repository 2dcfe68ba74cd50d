import { describe, expect, it } from "vitest";
import {
  layoutFromStored,
  parseDockCapacity,
  parseDockState,
  parseFloatState,
  serialiseFloatState,
} from "./layoutStorage";

describe("stored layout", () => {
  it.each([
    ["7", 2],
    ["-3", 0],
    ["x", 1],
    [null, 1],
    ["", 1],
    ["2", 2],
    ["0", 0],
    ["1.9", 1],
  ])("reads the capacity %o as %i", (text, capacity) => {
    expect(parseDockCapacity(text)).toBe(capacity);
  });

  it.each([
    ["{not json", { left: null, right: null }],
    ["[1,2]", { left: null, right: null }],
    ['{"left":{"entity":"order"},"right":null}', { left: null, right: null }],
    [
      '{"left":{"entity":"order","documentId":"a","extra":1},"right":{"entity":"","documentId":"b"}}',
      { left: { entity: "order", documentId: "a" }, right: null },
    ],
  ])("restores only dock sides with both an entity and a document id (%s)", (text, expected) => {
    expect(parseDockState(text)).toEqual(expected);
  });

  it("restores floating documents minimised, stacked from 1000, and skips what it cannot use", () => {
    const text = JSON.stringify([
      { id: "a", title: "A", kind: "order", titleClass: "title-order" },
      { id: "r", title: "R", kind: "report", titleClass: null },
      "garbage",
      { id: "b", kind: "company" },
      { title: "no id", kind: "order" },
    ]);
    expect(parseFloatState(text)).toEqual([
      {
        id: "a",
        title: "A",
        kind: "order",
        payload: { _id: "a" },
        minimized: true,
        zIndex: 1000,
        titleClass: "title-order",
        readonly: false,
      },
      {
        id: "b",
        title: "b",
        kind: "company",
        payload: { _id: "b" },
        minimized: true,
        zIndex: 1001,
        titleClass: null,
        readonly: false,
      },
    ]);
    expect(parseFloatState("{oops")).toEqual([]);
    expect(parseFloatState('{"id":"a"}')).toEqual([]);
  });

  it("stores every floating box but reports and snapshots", () => {
    const [box] = parseFloatState(JSON.stringify([{ id: "a", title: "A", kind: "order" }]));
    if (!box) throw new Error("the stored box was not read");
    const stored = JSON.parse(
      serialiseFloatState([
        box,
        { ...box, id: "snapshot-1", kind: "snapshot" },
        { ...box, id: "report-x-", kind: "report" },
      ]),
    );
    expect(stored).toEqual([{ id: "a", title: "A", kind: "order", titleClass: null }]);
  });

  it("a stored slot that the stored capacity does not show comes back minimised, and counting goes on from there", () => {
    const state = layoutFromStored({
      capacity: "1",
      dock: '{"left":{"entity":"order","documentId":"l"},"right":{"entity":"company","documentId":"r"}}',
      floats: '[{"id":"f","title":"F","kind":"order"}]',
    });
    expect(state.dockLeft).toEqual({ entity: "order", documentId: "l" });
    expect(state.dockRight).toBeNull();
    expect(state.floats.map(({ id, minimized, zIndex }) => ({ id, minimized, zIndex }))).toEqual([
      { id: "f", minimized: true, zIndex: 1000 },
      { id: "r", minimized: true, zIndex: 1001 },
    ]);
    expect(state.topZ).toBe(1001);
  });
});
