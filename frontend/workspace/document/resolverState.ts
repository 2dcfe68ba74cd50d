import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { valuesDiffer } from "./recordCompare";

/** What a document box holds: the record, its layout, the baseline it is compared with, and what runs. */
export interface ResolverState {
  data: Rec | undefined;
  boxConfig: Rec | undefined;
  /** A deep copy of the record as last loaded or saved: the reference for unsaved changes. */
  baseline: Rec | undefined;
  loading: boolean;
  saving: boolean;
}

export type ResolverEvent =
  | { type: "fetchStarted" }
  | { type: "fetched"; answer: Rec }
  | { type: "fetchFailed" }
  | { type: "edited"; update: (record: Rec) => Rec }
  | { type: "fieldUpdated"; key: string; value: unknown }
  | { type: "dataUpdated"; fields: Rec; resetDirty: boolean }
  | { type: "dataPatched"; fields: Rec }
  /** An item first in a list: an unsaved change when `dirty`, else the server's (baseline too). */
  | { type: "itemPrepended"; listKey: string; item: unknown; dirty: boolean }
  /** The server's record fetched again for a box that shows it already (see `recordAfterRefresh`). */
  | { type: "refetched"; answer: Rec }
  | { type: "saveStarted" }
  /** `sent` is the copy that went to the server, `document` the answer's record, if any. */
  | { type: "saved"; sent: Rec; document: Rec | undefined }
  | { type: "saveEnded" };

export const copyOf = <T extends Rec | undefined>(record: T): T =>
  (record === undefined ? undefined : structuredClone(record)) as T;

export interface ResolverSeed {
  preloadedData?: Rec;
  preloadedBoxConfig?: Rec;
  preloadedInitialData?: Rec;
}

/** A box given its record starts with it (and never loads); any other box starts loading. */
export function initialResolverState(seed: ResolverSeed): ResolverState {
  return {
    data: seed.preloadedData,
    boxConfig: seed.preloadedBoxConfig,
    baseline: copyOf(seed.preloadedInitialData ?? seed.preloadedData),
    loading: seed.preloadedData === undefined,
    saving: false,
  };
}

const isViewKey = (key: string) => key.startsWith("meta__");

/**
 * The record a save's answer leaves in the box: the server's record without the keys that
 * are not part of it, the box's view keys put back, and every field changed in the box
 * since the save was sent kept as it is now, so nothing typed during a save is lost
 * (those fields then differ from the new baseline and stay unsaved).
 */
export function recordAfterSave(answer: Rec, sent: Rec, current: Rec | undefined): Rec {
  const { box_config: _config, box_ref: _ref, ...saved } = answer;
  if (!current) return saved;
  const kept: Rec = {};
  for (const [key, value] of Object.entries(current)) {
    if (isViewKey(key) || valuesDiffer(value, sent[key])) kept[key] = value;
  }
  return { ...saved, ...kept };
}

function withRecord(state: ResolverState, change: (record: Rec) => Rec): ResolverState {
  return state.data ? { ...state, data: change(state.data) } : state;
}

function withItemFirst(record: Rec, listKey: string, item: unknown): Rec {
  const list = Array.isArray(record[listKey]) ? (record[listKey] as unknown[]) : [];
  return { ...record, [listKey]: [item, ...list] };
}

const revisionOf = (record: Rec | undefined) =>
  typeof record?.document_revision === "number" ? record.document_revision : undefined;

/**
 * A box's record fetched again: the server's record becomes the baseline, and every field
 * the user changed in the box (and its view keys) stays on top, still unsaved. An answer
 * older than the record the box already holds (by `document_revision`, which saves and live
 * patches advance) changes nothing.
 */
function recordAfterRefresh(state: ResolverState, answer: Rec): ResolverState {
  const { box_config, ...fresh } = answer;
  const { data, baseline } = state;
  const held = revisionOf(baseline);
  const answered = revisionOf(fresh);
  if (held !== undefined && answered !== undefined && answered < held) return state;
  const kept: Rec = {};
  for (const [key, value] of Object.entries(data ?? {})) {
    if (isViewKey(key) || !baseline || valuesDiffer(value, baseline[key])) kept[key] = value;
  }
  return {
    ...state,
    boxConfig: isRecord(box_config) ? box_config : state.boxConfig,
    data: { ...fresh, ...kept },
    baseline: copyOf(fresh),
    loading: false,
  };
}

export function resolverReducer(state: ResolverState, event: ResolverEvent): ResolverState {
  switch (event.type) {
    case "fetchStarted":
      return { ...state, loading: true, data: undefined };
    case "fetched": {
      const { box_config, ...record } = event.answer;
      return {
        ...state,
        boxConfig: isRecord(box_config) ? box_config : undefined,
        data: record,
        baseline: copyOf(record),
        loading: false,
      };
    }
    case "fetchFailed":
      return { ...state, loading: false };
    case "edited":
      return withRecord(state, event.update);
    case "fieldUpdated":
      return withRecord(state, (record) => ({ ...record, [event.key]: event.value }));
    case "dataUpdated": {
      if (!state.data) return state;
      const data = { ...state.data, ...event.fields };
      // Either the merged record becomes the baseline, or the same fields go into it too:
      // in both cases what the server says does not count as an edit.
      const baseline = event.resetDirty
        ? copyOf(data)
        : state.baseline && { ...state.baseline, ...copyOf(event.fields) };
      return { ...state, data, baseline };
    }
    case "dataPatched":
      return withRecord(state, (record) => ({ ...record, ...event.fields }));
    case "itemPrepended": {
      if (!state.data) return state;
      const data = withItemFirst(state.data, event.listKey, event.item);
      // The server's item joins the baseline's list too: the user's edits of that list stay unsaved.
      const baseline =
        event.dirty || !state.baseline
          ? state.baseline
          : withItemFirst(state.baseline, event.listKey, structuredClone(event.item));
      return { ...state, data, baseline };
    }
    case "refetched":
      return recordAfterRefresh(state, event.answer);
    case "saveStarted":
      return { ...state, saving: true };
    case "saved": {
      if (!event.document) return state;
      const data = recordAfterSave(event.document, event.sent, state.data);
      const { box_config: _config, box_ref: _ref, ...saved } = event.document;
      // The baseline is what the server holds (with the view keys, which never count).
      const viewKeys = Object.fromEntries(Object.entries(data).filter(([key]) => isViewKey(key)));
      return { ...state, data, baseline: copyOf({ ...saved, ...viewKeys }) };
    }
    case "saveEnded":
      return { ...state, saving: false };
  }
}
