// The window layout kept across restarts: the capacity, the two dock slots and the
// floating document boxes (which come back minimised). Every read tolerates anything.

import { isRecord } from "../../foundation/jsonRecord";
import { readStored, writeStored } from "../../foundation/storage";
import {
  type DockEntry,
  emptyWindowState,
  FIRST_STACKING_VALUE,
  type FloatEntry,
  type WindowState,
} from "./windowModel";

export const DOCK_CAPACITY_KEY = "os_dock_capacity";
export const DOCK_STATE_KEY = "os_dock_state_v2";
export const FLOAT_STATE_KEY = "os_float_state_v2";

const DEFAULT_CAPACITY = 1;

/** A base-10 integer clamped to 0..2; a missing or non-numeric value gives 1. */
export function parseDockCapacity(text: string | null): number {
  const value = text === null ? Number.NaN : Number.parseInt(text, 10);
  if (Number.isNaN(value)) return DEFAULT_CAPACITY;
  return Math.max(0, Math.min(2, value));
}

function parseJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function dockEntryOf(value: unknown): DockEntry | null {
  if (!isRecord(value)) return null;
  const { entity, documentId } = value;
  if (typeof entity !== "string" || !entity || typeof documentId !== "string" || !documentId) return null;
  return { entity, documentId };
}

export function parseDockState(text: string | null): { left: DockEntry | null; right: DockEntry | null } {
  const stored = parseJson(text);
  if (!isRecord(stored)) return { left: null, right: null };
  return { left: dockEntryOf(stored.left), right: dockEntryOf(stored.right) };
}

/** Stored floating boxes, restored minimised with stacking values from 1000 in list order. */
export function parseFloatState(text: string | null): FloatEntry[] {
  const stored = parseJson(text);
  if (!Array.isArray(stored)) return [];
  const boxes: FloatEntry[] = [];
  for (const item of stored) {
    if (
      !isRecord(item) ||
      typeof item.id !== "string" ||
      !item.id ||
      typeof item.kind !== "string" ||
      !item.kind
    )
      continue;
    if (item.kind === "report" || item.kind === "snapshot") continue;
    if (boxes.some((box) => box.id === item.id)) continue;
    boxes.push({
      id: item.id,
      title: typeof item.title === "string" ? item.title : item.id,
      kind: item.kind,
      payload: { _id: item.id },
      minimized: true,
      zIndex: FIRST_STACKING_VALUE + boxes.length,
      titleClass: typeof item.titleClass === "string" ? item.titleClass : null,
      readonly: false,
    });
  }
  return boxes;
}

export function serialiseDockState(state: Pick<WindowState, "dockLeft" | "dockRight">): string {
  const entry = (slot: DockEntry | null) => slot && { entity: slot.entity, documentId: slot.documentId };
  return JSON.stringify({ left: entry(state.dockLeft), right: entry(state.dockRight) });
}

export function serialiseFloatState(floats: FloatEntry[]): string {
  return JSON.stringify(
    floats
      .filter((box) => box.kind !== "report" && box.kind !== "snapshot")
      .map(({ id, title, kind, titleClass }) => ({ id, title, kind, titleClass })),
  );
}

/**
 * The layout from stored texts. A slot that the stored capacity does not show (the
 * settings were changed elsewhere, or the value was edited) comes back as a minimised
 * floating box, so that its document is neither hidden nor lost.
 */
export function layoutFromStored(texts: {
  capacity: string | null;
  dock: string | null;
  floats: string | null;
}): WindowState {
  const state = emptyWindowState(parseDockCapacity(texts.capacity));
  const floats = parseFloatState(texts.floats);
  const dock = parseDockState(texts.dock);
  const slots: [DockEntry | null, boolean][] = [
    [dock.left, state.dockCapacity >= 1],
    [dock.right, state.dockCapacity === 2],
  ];
  const shown: (DockEntry | null)[] = [];
  for (const [entry, visible] of slots) {
    if (entry && floats.some((box) => box.id === entry.documentId)) shown.push(null);
    else if (entry && !visible) {
      floats.push({
        id: entry.documentId,
        title: entry.entity,
        kind: entry.entity,
        payload: { _id: entry.documentId },
        minimized: true,
        zIndex: FIRST_STACKING_VALUE + floats.length,
        titleClass: null,
        readonly: false,
      });
      shown.push(null);
    } else shown.push(entry);
  }
  return {
    ...state,
    dockLeft: shown[0] ?? null,
    dockRight: shown[1] ?? null,
    floats,
    topZ: Math.max(FIRST_STACKING_VALUE, FIRST_STACKING_VALUE + floats.length - 1),
  };
}

export function loadStoredLayout(): WindowState {
  return layoutFromStored({
    capacity: readStored(DOCK_CAPACITY_KEY),
    dock: readStored(DOCK_STATE_KEY),
    floats: readStored(FLOAT_STATE_KEY),
  });
}

export const storeDockCapacity = (capacity: number) => writeStored(DOCK_CAPACITY_KEY, String(capacity));
export const storeDockState = (state: Pick<WindowState, "dockLeft" | "dockRight">) =>
  writeStored(DOCK_STATE_KEY, serialiseDockState(state));
export const storeFloatState = (floats: FloatEntry[]) =>
  writeStored(FLOAT_STATE_KEY, serialiseFloatState(floats));
