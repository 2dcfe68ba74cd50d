import { describe, expect, it } from "vitest";
import type { LoadedDocument } from "../boxes/docWindowRegistry";
import {
  cascadeOpen,
  clipToDock,
  closeFloat,
  dockToFloat,
  emptyWindowState,
  type FloatEntry,
  focusFloat,
  minimizeFloat,
  openBox,
  openSet,
  openWindow,
  restoreFloat,
  setDockCapacity,
  swapDocks,
  type Transition,
  type TransitionContext,
  type WindowState,
} from "./windowModel";

/** A context whose clock and document box registry the test controls. */
function contextAt(now: number, loaded: Record<string, LoadedDocument> = {}): TransitionContext {
  return { now, loaded: (id) => loaded[id] };
}

function run(state: WindowState, ...steps: ((state: WindowState) => Transition)[]) {
  const sounds: string[] = [];
  for (const step of steps) {
    const next = step(state);
    state = next.state;
    sounds.push(...next.sounds);
  }
  return { state, sounds };
}

const where = (state: WindowState) => ({
  left: state.dockLeft?.documentId ?? null,
  right: state.dockRight?.documentId ?? null,
  floating: state.floats.map((box) => box.id),
});

describe("cascadeOpen", () => {
  it.each([
    [0, { left: null, right: null, floating: ["a", "b", "c"] }],
    [1, { left: "a", right: null, floating: ["b", "c"] }],
    [2, { left: "a", right: "b", floating: ["c"] }],
  ])("with capacity %i fills the slots it allows, then opens floating", (capacity, expected) => {
    const context = contextAt(0);
    const { state, sounds } = run(
      emptyWindowState(capacity),
      (s) => cascadeOpen(s, "order", "a", context),
      (s) => cascadeOpen(s, "order", "b", context),
      (s) => cascadeOpen(s, "order", "c", context),
    );
    expect(where(state)).toEqual(expected);
    expect(sounds).toEqual(["open", "open", "open"]);
  });

  it("leaves a docked document where it is and restores a minimised one, raised", () => {
    const context = contextAt(0);
    const start = run(
      emptyWindowState(1),
      (s) => cascadeOpen(s, "order", "docked", context),
      (s) => cascadeOpen(s, "order", "floating", context),
      (s) => minimizeFloat(s, "floating"),
    ).state;
    expect(cascadeOpen(start, "order", "docked", contextAt(1000))).toEqual({
      state: start,
      sounds: [],
      raise: null,
    });

    const restored = cascadeOpen(start, "order", "floating", contextAt(1000));
    expect(restored.state.floats[0]).toMatchObject({ id: "floating", minimized: false });
    expect(restored.state.floats[0]?.zIndex).toBe(start.topZ + 1);
    expect(restored.sounds).toEqual(["restore"]);
    expect(restored.raise).toBe("floating");
  });

  it("opens from the left slot's content into the right slot only", () => {
    const context = contextAt(0);
    const { state } = run(
      emptyWindowState(2),
      (s) => cascadeOpen(s, "order", "left", context),
      (s) => cascadeOpen(s, "company", "x", { ...context, now: 1 }, { useLeftSlot: false }),
      (s) => cascadeOpen(s, "company", "y", { ...context, now: 2 }, { useLeftSlot: false }),
    );
    expect(where(state)).toEqual({ left: "left", right: "x", floating: ["y"] });
  });
});

describe("openBox", () => {
  it("ignores a document opened within the last 500 ms, even after its box was closed", () => {
    const opened = openBox(emptyWindowState(0), { entity: "order", documentId: 7 }, contextAt(1000)).state;
    const closed = closeFloat(opened, "7").state;
    expect(openBox(closed, { entity: "order", documentId: "7" }, contextAt(1499)).state.floats).toEqual([]);
    expect(openBox(closed, { entity: "order", documentId: "7" }, contextAt(1500)).state.floats).toHaveLength(
      1,
    );
  });

  it("does nothing for a docked document unless forced", () => {
    const docked = cascadeOpen(emptyWindowState(1), "order", "d", contextAt(0)).state;
    expect(openBox(docked, { entity: "order", documentId: "d" }, contextAt(0)).state).toBe(docked);
    expect(
      openBox(docked, { entity: "order", documentId: "d", force: true }, contextAt(0)).state.floats,
    ).toHaveLength(1);
  });

  it.each([
    [{ preloadedData: { document_title: "T", document_number: "N" } }, "T"],
    [{ preloadedData: { document_number: "N" }, payload: { document_title: "P" } }, "N"],
    [{ payload: { company_name: "C", document_number: "PN" } }, "C"],
    [{ payload: { user_full_name: "U" } }, "U"],
    [{}, "order"],
  ])("titles the box from the first present of the record's and the payload's names (%o)", (args, title) => {
    const { state } = openBox(
      emptyWindowState(0),
      { entity: "order", documentId: "1", ...args },
      contextAt(0),
    );
    expect(state.floats[0]?.title).toBe(title);
  });

  it("carries the preloaded state and the schema's title class", () => {
    const { state } = openBox(
      emptyWindowState(0),
      {
        entity: "order",
        documentId: "1",
        payload: { hint: 1 },
        preloadedData: { _id: "1", x: 2 },
        preloadedBoxConfig: { workspaceSchema: { header_title_class: "title-order" } },
      },
      contextAt(0),
    );
    expect(state.floats[0]).toMatchObject({
      kind: "order",
      titleClass: "title-order",
      readonly: false,
      payload: { hint: 1, _id: "1", _preloadedData: { _id: "1", x: 2 } },
    });
  });
});

describe("openWindow", () => {
  it("hands out stacking values from 1001 and leaves a visible box as it is", () => {
    const context = contextAt(42);
    const { state, sounds } = run(
      emptyWindowState(),
      (s) => openWindow(s, { name: "first" }, {}, context),
      (s) => openWindow(s, {}, { id: "second", startMinimized: true }, context),
    );
    expect(
      state.floats.map(({ id, title, kind, zIndex, minimized }) => ({ id, title, kind, zIndex, minimized })),
    ).toEqual([
      { id: "float-42", title: "first", kind: "generic", zIndex: 1001, minimized: false },
      { id: "second", title: "Untitled", kind: "generic", zIndex: 1002, minimized: true },
    ]);
    expect(sounds).toEqual(["open", "open"]);
    const again = openWindow(state, {}, { id: "float-42" }, context);
    expect(again.state).toBe(state);
    expect(again.raise).toBe("float-42");
  });

  it("raises with the next stacking value, and not the box already on top", () => {
    const context = contextAt(0);
    const state = run(
      emptyWindowState(),
      (s) => openWindow(s, {}, { id: "a" }, context),
      (s) => openWindow(s, {}, { id: "b" }, context),
    ).state;
    expect(focusFloat(state, "b").state).toBe(state);
    const raised = focusFloat(state, "a").state;
    expect(raised.floats.find((box) => box.id === "a")?.zIndex).toBe(1003);
    const restored = restoreFloat(minimizeFloat(raised, "b").state, "b");
    expect(restored.sounds).toEqual(["restore"]);
    expect(restored.state.floats.find((box) => box.id === "b")?.zIndex).toBe(1004);
  });
});

describe("moving documents between slots and boxes", () => {
  const edited: LoadedDocument = {
    data: { _id: "r", document_title: "Right", note: "unsaved edit" },
    boxConfig: { workspaceSchema: {} },
    initialData: { _id: "r", document_title: "Right", note: "" },
  };
  const leftLoaded: LoadedDocument = {
    data: { _id: "l", document_number: "L-1" },
    initialData: { _id: "l" },
  };

  function twoDocked(): WindowState {
    const context = contextAt(0);
    return run(
      emptyWindowState(2),
      (s) => cascadeOpen(s, "order", "l", context),
      (s) => cascadeOpen(s, "order", "r", context),
    ).state;
  }

  it("lowering the capacity 2 -> 1 -> 0 moves the documents into visible boxes with their edits", () => {
    const context = contextAt(0, { r: edited, l: leftLoaded });
    const one = setDockCapacity(twoDocked(), 1, context).state;
    expect(where(one)).toEqual({ left: "l", right: null, floating: ["r"] });
    expect(one.dockCapacity).toBe(1);
    expect(one.floats[0]).toMatchObject({
      title: "Right",
      minimized: false,
      payload: {
        _id: "r",
        _preloadedData: edited.data,
        _preloadedBoxConfig: edited.boxConfig,
        _preloadedInitialData: edited.initialData,
      },
    });
    // Shown all along, so live updates reached it: no fetch again.
    expect(one.floats[0]?.payload).not.toHaveProperty("_preloadedStale");
    const none = setDockCapacity(one, 0, context).state;
    expect(where(none)).toEqual({ left: null, right: null, floating: ["r", "l"] });
    expect(none.floats[1]).toMatchObject({ title: "L-1", payload: { _preloadedData: leftLoaded.data } });
  });

  it("minimising a floating document keeps its unsaved edits for when it is restored, to be fetched again", () => {
    const context = contextAt(0, { r: edited });
    const open = openBox(emptyWindowState(0), { entity: "order", documentId: "r" }, context).state;
    const minimised = minimizeFloat(open, "r", null, context).state;
    const restored = restoreFloat(minimised, "r").state;
    expect(restored.floats[0]).toMatchObject({
      minimized: false,
      payload: {
        _id: "r",
        _preloadedData: edited.data,
        _preloadedInitialData: edited.initialData,
        _preloadedStale: true,
      },
    });
    // A box whose content never loaded has nothing to keep.
    expect(minimizeFloat(open, "r", null, contextAt(0)).state.floats[0]?.payload).toEqual(
      open.floats[0]?.payload,
    );
  });

  it.each([
    [7, 2],
    [-3, 0],
    ["x", 0],
    ["1", 1],
    [1.7, 1],
  ])("reads the capacity %o as %i", (value, capacity) => {
    expect(setDockCapacity(emptyWindowState(), value, contextAt(0)).state.dockCapacity).toBe(capacity);
  });

  it("clipping into an occupied slot puts the displaced document exactly where the clipped box was", () => {
    const context = contextAt(5, { r: edited });
    const position = { x: 310, y: 140, w: 600, h: 420 };
    const start = openBox(
      twoDocked(),
      { entity: "company", documentId: "f", preloadedData: { _id: "f", mine: true } },
      context,
    ).state;
    const { state } = clipToDock(start, "f", "right", context, position);
    expect(state.dockRight).toEqual({
      entity: "company",
      documentId: "f",
      preloadedData: { _id: "f", mine: true },
    });
    expect(state.floats).toHaveLength(1);
    expect(state.floats[0]).toMatchObject({
      id: "r",
      kind: "order",
      initialPos: position,
      minimized: false,
      payload: { _preloadedData: edited.data, _preloadedInitialData: edited.initialData },
    });
  });

  it("a minimising docked box becomes a minimised floating box with its title class", () => {
    const { state, sounds, raise } = dockToFloat(twoDocked(), "left", contextAt(0, { l: leftLoaded }), {
      minimized: true,
      titleClass: "title-order",
    });
    expect(where(state)).toEqual({ left: null, right: "r", floating: ["l"] });
    expect(state.floats[0]).toMatchObject({
      minimized: true,
      titleClass: "title-order",
      payload: { _preloadedData: leftLoaded.data, _preloadedStale: true },
    });
    expect([sounds, raise]).toEqual([["minimise"], null]);
  });

  it("swapping refreshes both entries from their boxes", () => {
    const { state } = swapDocks(twoDocked(), contextAt(0, { r: edited }));
    expect(state.dockLeft).toMatchObject({ documentId: "r", preloadedData: edited.data });
    expect(state.dockRight).toEqual({ entity: "order", documentId: "l" });
  });
});

describe("openSet", () => {
  it("holds docked documents and visible floating boxes, not minimised ones", () => {
    const floats = [
      { id: "v", minimized: false },
      { id: "m", minimized: true },
    ] as FloatEntry[];
    const state = { dockLeft: { entity: "order", documentId: "d" }, dockRight: null, floats };
    expect([...openSet(state)].sort()).toEqual(["d", "v"]);
  });
});
