import { describe, expect, it } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { hasUnsavedChanges } from "./recordCompare";
import {
  initialResolverState,
  type ResolverEvent,
  type ResolverState,
  resolverReducer,
} from "./resolverState";

const record: Rec = { _id: "o1", document_title: "Order 1", lines: [{ _id: "a", qty: 1 }], temp: false };

function loaded(data: Rec = record): ResolverState {
  const answer = { ...structuredClone(data), box_config: { workspaceSchema: {} } };
  return resolverReducer(initialResolverState({}), { type: "fetched", answer });
}

const run = (state: ResolverState, ...events: ResolverEvent[]) => events.reduce(resolverReducer, state);
const unsaved = (state: ResolverState) => hasUnsavedChanges(state.data, state.baseline);

describe("resolver start and load", () => {
  it("a box given its record starts with it, compared with its initial record when given", () => {
    const given = initialResolverState({ preloadedData: { ...record, x: 1 }, preloadedInitialData: record });
    expect(given.loading).toBe(false);
    expect(unsaved(given)).toBe(true);
    expect(unsaved(initialResolverState({ preloadedData: record }))).toBe(false);
    expect(initialResolverState({}).loading).toBe(true);
  });

  it("a fetch answer splits off the box configuration and becomes a baseline of its own", () => {
    const state = loaded();
    expect(state.data).toEqual(record);
    expect(state.boxConfig).toEqual({ workspaceSchema: {} });
    expect(state.loading).toBe(false);
    const [line] = (state.data as Rec).lines as Rec[];
    if (line) line.qty = 5;
    expect(unsaved(state)).toBe(true);
  });

  it("a failed fetch ends loading without a record", () => {
    const state = run(initialResolverState({}), { type: "fetchStarted" }, { type: "fetchFailed" });
    expect(state).toMatchObject({ loading: false, data: undefined });
  });
});

describe("registry handle operations", () => {
  it.each<[string, ResolverEvent, Rec, boolean]>([
    [
      "updateData merges into the record and the baseline",
      { type: "dataUpdated", fields: { document_title: "Live" }, resetDirty: false },
      { document_title: "Live" },
      false,
    ],
    [
      "patchData changes the record only",
      { type: "dataPatched", fields: { document_title: "Patched" } },
      { document_title: "Patched" },
      true,
    ],
    [
      "prependData puts the item first",
      { type: "itemPrepended", listKey: "lines", item: { _id: "z" }, dirty: true },
      { lines: [{ _id: "z" }, { _id: "a", qty: 1 }] },
      true,
    ],
    [
      "prependData creates a missing list",
      { type: "itemPrepended", listKey: "notes", item: "n", dirty: true },
      { notes: ["n"] },
      true,
    ],
    ["updateField sets a top-level key", { type: "fieldUpdated", key: "qty", value: 3 }, { qty: 3 }, true],
  ])("%s", (_, event, expected, dirty) => {
    const state = run(loaded(), event);
    expect(state.data).toMatchObject(expected);
    expect(unsaved(state)).toBe(dirty);
  });

  it("updateData keeps the user's other edits unsaved; with resetDirty the merged record becomes the baseline", () => {
    const edited = run(loaded(), { type: "fieldUpdated", key: "note", value: "mine" });
    const live = run(edited, { type: "dataUpdated", fields: { document_title: "Live" }, resetDirty: false });
    expect(live.data).toMatchObject({ note: "mine", document_title: "Live" });
    expect(unsaved(live)).toBe(true);
    const reset = run(edited, { type: "dataUpdated", fields: {}, resetDirty: true });
    expect(unsaved(reset)).toBe(false);
  });

  it("a saved item put first joins the baseline's list too: two in a row stay saved, list edits stay unsaved", () => {
    const saved = (item: Rec): ResolverEvent => ({
      type: "itemPrepended",
      listKey: "lines",
      item,
      dirty: false,
    });
    const twice = run(loaded(), saved({ _id: "x" }), saved({ _id: "y" }));
    expect((twice.data as Rec).lines).toEqual([{ _id: "y" }, { _id: "x" }, { _id: "a", qty: 1 }]);
    expect(unsaved(twice)).toBe(false);
    const edited = run(loaded(), { type: "fieldUpdated", key: "lines", value: [{ _id: "a", qty: 9 }] });
    const afterItem = run(edited, saved({ _id: "x" }));
    expect((afterItem.data as Rec).lines).toEqual([{ _id: "x" }, { _id: "a", qty: 9 }]);
    expect(unsaved(afterItem)).toBe(true);
  });

  it("changes nothing before a record is loaded", () => {
    const empty = initialResolverState({});
    for (const event of [
      { type: "dataUpdated", fields: { a: 1 }, resetDirty: true },
      { type: "dataPatched", fields: { a: 1 } },
      { type: "itemPrepended", listKey: "l", item: 1, dirty: true },
      { type: "fieldUpdated", key: "a", value: 1 },
    ] as ResolverEvent[]) {
      expect(resolverReducer(empty, event)).toBe(empty);
    }
  });
});

describe("fetching the record again", () => {
  const server: Rec = { ...record, document_title: "Renamed", document_revision: 3 };
  const answer = (fields: Rec = {}) => ({ ...structuredClone(server), ...fields, box_config: { v: 2 } });
  const at = (revision: number, data: Rec = record) => loaded({ ...data, document_revision: revision });

  it("takes the server's record as baseline and keeps the user's edits and view keys on top", () => {
    const edited = run(
      at(2),
      { type: "fieldUpdated", key: "note", value: "mine" },
      { type: "fieldUpdated", key: "meta__tab", value: "t2" },
    );
    const fresh = run(edited, { type: "refetched", answer: answer() });
    expect(fresh.data).toMatchObject({ document_title: "Renamed", note: "mine", meta__tab: "t2" });
    expect(fresh.baseline).toMatchObject({ document_title: "Renamed" });
    expect(fresh.baseline).not.toHaveProperty("note");
    expect(fresh.boxConfig).toEqual({ v: 2 });
    expect(unsaved(fresh)).toBe(true);
    expect(unsaved(run(at(2), { type: "refetched", answer: answer() }))).toBe(false);
  });

  it("drops an answer older than the record the box holds", () => {
    const newer = at(4);
    expect(run(newer, { type: "refetched", answer: answer() })).toBe(newer);
  });
});

describe("saving", () => {
  const sentOf = (state: ResolverState) => structuredClone(state.data) as Rec;

  it("takes the answer without box_config and box_ref as record and baseline, keeping view keys", () => {
    const edited = run(
      loaded(),
      { type: "fieldUpdated", key: "qty", value: 3 },
      { type: "fieldUpdated", key: "meta__tab", value: "t2" },
    );
    const sent = sentOf(edited);
    const answer = { ...sent, meta__tab: undefined, document_revision: 2, box_config: {}, box_ref: "r" };
    const saved = run(edited, { type: "saveStarted" }, { type: "saved", sent, document: answer });
    expect(saved.data).toMatchObject({ qty: 3, document_revision: 2, meta__tab: "t2" });
    expect(saved.data).not.toHaveProperty("box_config");
    expect(saved.data).not.toHaveProperty("box_ref");
    expect(unsaved(saved)).toBe(false);
    expect(run(saved, { type: "saveEnded" }).saving).toBe(false);
  });

  it("keeps what was typed while the save ran, as unsaved", () => {
    const edited = run(loaded(), { type: "fieldUpdated", key: "qty", value: 3 });
    const sent = sentOf(edited);
    const typedMeanwhile = run(edited, { type: "fieldUpdated", key: "note", value: "typed during save" });
    const saved = run(typedMeanwhile, { type: "saved", sent, document: { ...sent, document_revision: 2 } });
    expect(saved.data).toMatchObject({ qty: 3, note: "typed during save", document_revision: 2 });
    expect(unsaved(saved)).toBe(true);
  });

  it("lets the server decide temp: a new record saved is saved", () => {
    const fresh = loaded({ ...record, temp: true });
    expect(unsaved(fresh)).toBe(true);
    const sent = sentOf(fresh);
    const saved = run(fresh, { type: "saved", sent, document: { ...sent, temp: false } });
    expect(unsaved(saved)).toBe(false);
  });

  it("an answer without a document leaves the edits unsaved", () => {
    const edited = run(loaded(), { type: "fieldUpdated", key: "qty", value: 3 });
    const saved = run(edited, { type: "saved", sent: sentOf(edited), document: undefined });
    expect(saved).toBe(edited);
    expect(unsaved(saved)).toBe(true);
  });
});
