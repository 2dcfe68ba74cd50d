// The window manager's model as plain transitions: two dock slots, the floating boxes
// and the stacking counter. Each transition returns the next state, the sounds it makes
// and the box to raise once the current event has finished; the provider applies them.
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import type { LoadedDocument } from "../boxes/docWindowRegistry";

export type DockSide = "left" | "right";

/** A document in a dock slot, with what a box that showed it before had loaded. */
export interface DockEntry {
  entity: string;
  documentId: string;
  preloadedData?: Rec;
  preloadedBoxConfig?: Rec;
  preloadedInitialData?: Rec;
}

export interface BoxPosition {
  x: number;
  y: number;
  w?: number;
  h?: number;
}

export interface FloatEntry {
  id: string;
  title: string;
  /** The entity key of a document box, or `report`, `snapshot`, `generic`. */
  kind: string;
  payload: Rec;
  minimized: boolean;
  zIndex: number;
  titleClass: string | null;
  readonly: boolean;
  initialPos?: BoxPosition;
}

export interface WindowState {
  dockLeft: DockEntry | null;
  dockRight: DockEntry | null;
  floats: FloatEntry[];
  /** Dock columns the user wants: 0, 1 or 2. */
  dockCapacity: number;
  /** The last stacking value handed out; every creation, focus or restore takes the next. */
  topZ: number;
  /** Document ids opened with `openBox` and when, for the 500 ms double-open guard. */
  recentOpens: Record<string, number>;
}

export interface TransitionContext {
  now: number;
  loaded: (documentId: string) => LoadedDocument | undefined;
}

export type WindowSound = "open" | "close" | "minimise" | "restore";

export interface Transition {
  state: WindowState;
  sounds: WindowSound[];
  /** A box to raise after the current event. */
  raise: string | null;
}

export const FIRST_STACKING_VALUE = 1000;
export const DOUBLE_OPEN_GUARD_MS = 500;

export function emptyWindowState(dockCapacity = 1): WindowState {
  return {
    dockLeft: null,
    dockRight: null,
    floats: [],
    dockCapacity,
    topZ: FIRST_STACKING_VALUE,
    recentOpens: {},
  };
}

const unchanged = (state: WindowState): Transition => ({ state, sounds: [], raise: null });

function slotKey(side: DockSide): "dockLeft" | "dockRight" {
  return side === "left" ? "dockLeft" : "dockRight";
}

export function isDocked(state: WindowState, documentId: string): boolean {
  return state.dockLeft?.documentId === documentId || state.dockRight?.documentId === documentId;
}

/** Ids of the docked documents and of every floating box that is not minimised. */
export function openSet(state: Pick<WindowState, "dockLeft" | "dockRight" | "floats">): Set<string> {
  const ids = new Set<string>();
  if (state.dockLeft) ids.add(state.dockLeft.documentId);
  if (state.dockRight) ids.add(state.dockRight.documentId);
  for (const box of state.floats) if (!box.minimized) ids.add(box.id);
  return ids;
}

function withoutUndefined<T extends object>(value: T): T {
  return Object.fromEntries(Object.entries(value).filter(([, field]) => field !== undefined)) as T;
}

/** The loaded state of a document: the live box's if one shows it, else what the entry carried. */
function loadedOf(entry: DockEntry, context: TransitionContext): LoadedDocument {
  return (
    context.loaded(entry.documentId) ?? {
      data: entry.preloadedData,
      boxConfig: entry.preloadedBoxConfig,
      initialData: entry.preloadedInitialData,
    }
  );
}

function refreshed(entry: DockEntry, context: TransitionContext): DockEntry {
  const loaded = loadedOf(entry, context);
  return withoutUndefined({
    entity: entry.entity,
    documentId: entry.documentId,
    preloadedData: loaded.data,
    preloadedBoxConfig: loaded.boxConfig,
    preloadedInitialData: loaded.initialData,
  });
}

export interface OpenWindowOptions {
  id?: string;
  kind?: string;
  title?: string;
  startMinimized?: boolean;
  titleClass?: string | null;
  readonly?: boolean;
  initialPos?: BoxPosition;
}

/** Opens a floating box, restores it when minimised, or leaves a visible one as it is. */
export function openWindow(
  state: WindowState,
  payload: Rec,
  options: OpenWindowOptions,
  context: TransitionContext,
): Transition {
  const payloadId = payload.id === undefined || payload.id === null ? undefined : String(payload.id);
  const id = firstText(options.id, payloadId) ?? `float-${context.now}`;
  const raise = options.startMinimized ? null : id;
  const existing = state.floats.find((box) => box.id === id);
  if (existing) {
    if (!existing.minimized) return { state, sounds: [], raise };
    const topZ = state.topZ + 1;
    return {
      state: {
        ...state,
        topZ,
        floats: state.floats.map((box) => (box.id === id ? { ...box, minimized: false, zIndex: topZ } : box)),
      },
      sounds: ["restore"],
      raise,
    };
  }
  const topZ = state.topZ + 1;
  const box: FloatEntry = withoutUndefined({
    id,
    title: firstText(options.title, payload.document_title, payload.name) ?? "Untitled",
    kind: firstText(options.kind, payload.kind) ?? "generic",
    payload,
    minimized: options.startMinimized ?? false,
    zIndex: topZ,
    titleClass: options.titleClass ?? null,
    readonly: options.readonly ?? false,
    initialPos: options.initialPos,
  });
  return { state: { ...state, topZ, floats: [...state.floats, box] }, sounds: ["open"], raise };
}

export interface OpenBoxArgs {
  entity: string;
  documentId: string | number;
  payload?: Rec;
  preloadedData?: Rec;
  preloadedBoxConfig?: Rec;
  preloadedInitialData?: Rec;
  force?: boolean;
  startMinimized?: boolean;
}

function headerTitleClass(boxConfig: Rec | undefined): string | null {
  const schema = boxConfig?.workspaceSchema;
  return isRecord(schema) && typeof schema.header_title_class === "string" ? schema.header_title_class : null;
}

/** Opens a document in a floating box; a docked document (unless forced) or one opened within 500 ms is left alone. */
export function openBox(state: WindowState, args: OpenBoxArgs, context: TransitionContext): Transition {
  const id = String(args.documentId);
  if (!args.force && isDocked(state, id)) return unchanged(state);
  const openedAt = state.recentOpens[id];
  if (openedAt !== undefined && context.now - openedAt < DOUBLE_OPEN_GUARD_MS) return unchanged(state);
  const recentOpens: Record<string, number> = { [id]: context.now };
  for (const [other, at] of Object.entries(state.recentOpens))
    if (context.now - at < DOUBLE_OPEN_GUARD_MS && other !== id) recentOpens[other] = at;

  const payload = args.payload ?? {};
  const preloaded = args.preloadedData;
  return openWindow(
    { ...state, recentOpens },
    withoutUndefined({
      ...payload,
      _id: args.documentId,
      _preloadedData: preloaded,
      _preloadedBoxConfig: args.preloadedBoxConfig,
      _preloadedInitialData: args.preloadedInitialData,
    }),
    {
      id,
      kind: args.entity,
      startMinimized: args.startMinimized ?? false,
      readonly: false,
      titleClass: headerTitleClass(args.preloadedBoxConfig),
      title:
        firstText(
          preloaded?.document_title,
          preloaded?.document_number,
          payload.document_title,
          payload.company_name,
          payload.user_full_name,
          payload.document_number,
        ) ?? args.entity,
    },
    context,
  );
}

/**
 * Opens a document in the first free dock slot the capacity allows, else floating. A
 * docked document stays where it is; a floating one is restored and raised.
 */
export function cascadeOpen(
  state: WindowState,
  entity: string,
  documentId: string | number,
  context: TransitionContext,
  { useLeftSlot = true }: { useLeftSlot?: boolean } = {},
): Transition {
  const id = String(documentId);
  if (isDocked(state, id)) return unchanged(state);
  const open = () => openBox(state, { entity, documentId }, context);
  if (state.floats.some((box) => box.id === id)) return open();
  const entry: DockEntry = { entity, documentId: id };
  if (useLeftSlot && state.dockCapacity >= 1 && !state.dockLeft)
    return { state: { ...state, dockLeft: entry }, sounds: ["open"], raise: null };
  if (state.dockCapacity === 2 && !state.dockRight)
    return { state: { ...state, dockRight: entry }, sounds: ["open"], raise: null };
  return open();
}

/** For documents opened from the left slot's content: the right slot if free, else floating. */
export function openFromLeft(
  state: WindowState,
  entity: string,
  documentId: string | number,
  context: TransitionContext,
): Transition {
  return cascadeOpen(state, entity, documentId, context, { useLeftSlot: false });
}

/**
 * Marks what a payload carries of its record as kept while the box is minimised: live
 * updates reach only shown boxes, so the box fetches its record again when it shows.
 */
function keptWhileMinimised(payload: Rec): Rec {
  return payload._preloadedData === undefined ? payload : { ...payload, _preloadedStale: true };
}

function floatFromDock(
  entry: DockEntry,
  context: TransitionContext,
  options: { minimized: boolean; titleClass: string | null; zIndex: number; initialPos?: BoxPosition },
): FloatEntry {
  const loaded = loadedOf(entry, context);
  const payload = withoutUndefined({
    _id: entry.documentId,
    _preloadedData: loaded.data,
    _preloadedBoxConfig: loaded.boxConfig,
    _preloadedInitialData: loaded.initialData,
  });
  return withoutUndefined({
    id: entry.documentId,
    title: firstText(loaded.data?.document_title, loaded.data?.document_number) ?? entry.entity,
    kind: entry.entity,
    payload: options.minimized ? keptWhileMinimised(payload) : payload,
    minimized: options.minimized,
    zIndex: options.zIndex,
    titleClass: options.titleClass,
    readonly: false,
    initialPos: options.initialPos,
  });
}

/** Moves a docked document into a floating box with everything its box had loaded. */
export function dockToFloat(
  state: WindowState,
  side: DockSide,
  context: TransitionContext,
  { minimized = false, titleClass = null }: { minimized?: boolean; titleClass?: string | null } = {},
): Transition {
  const entry = state[slotKey(side)];
  if (!entry) return unchanged(state);
  const emptied = { ...state, [slotKey(side)]: null };
  if (state.floats.some((box) => box.id === entry.documentId)) return unchanged(emptied);
  const topZ = state.topZ + 1;
  const box = floatFromDock(entry, context, { minimized, titleClass, zIndex: topZ });
  return {
    state: { ...emptied, topZ, floats: [...state.floats, box] },
    sounds: minimized ? ["minimise"] : [],
    raise: minimized ? null : box.id,
  };
}

/**
 * Moves a floating document into a dock slot. A document already in the slot becomes a
 * floating box exactly where the clipped box was, with everything its box had loaded.
 */
export function clipToDock(
  state: WindowState,
  boxId: string,
  side: DockSide,
  context: TransitionContext,
  position?: BoxPosition,
): Transition {
  const box = state.floats.find((candidate) => candidate.id === boxId);
  if (!box) return unchanged(state);
  const entity = box.kind === "snapshot" ? String(box.payload.entity) : box.kind;
  const documentId = String(box.payload._id ?? box.id);
  const clipped = refreshed(
    {
      entity,
      documentId,
      preloadedData: box.payload._preloadedData as Rec | undefined,
      preloadedBoxConfig: box.payload._preloadedBoxConfig as Rec | undefined,
      preloadedInitialData: box.payload._preloadedInitialData as Rec | undefined,
    },
    context,
  );
  let floats = state.floats.filter((candidate) => candidate.id !== boxId);
  let topZ = state.topZ;
  const occupant = state[slotKey(side)];
  if (occupant) {
    topZ += 1;
    floats = [
      ...floats,
      floatFromDock(occupant, context, {
        minimized: false,
        titleClass: null,
        zIndex: topZ,
        initialPos: position ?? box.initialPos,
      }),
    ];
  }
  return { state: { ...state, topZ, floats, [slotKey(side)]: clipped }, sounds: [], raise: null };
}

export function swapDocks(state: WindowState, context: TransitionContext): Transition {
  return {
    state: {
      ...state,
      dockLeft: state.dockRight && refreshed(state.dockRight, context),
      dockRight: state.dockLeft && refreshed(state.dockLeft, context),
    },
    sounds: [],
    raise: null,
  };
}

export function closeDock(state: WindowState, side: DockSide): Transition {
  if (!state[slotKey(side)]) return unchanged(state);
  return { state: { ...state, [slotKey(side)]: null }, sounds: ["close"], raise: null };
}

/** Moves documents out of the slots a lower capacity no longer shows, into visible floating boxes. */
export function preEvictForCapacity(
  state: WindowState,
  capacity: number,
  context: TransitionContext,
): Transition {
  let next = state;
  if (capacity < 2 && next.dockRight) next = dockToFloat(next, "right", context).state;
  if (capacity < 1 && next.dockLeft) next = dockToFloat(next, "left", context).state;
  return { state: next, sounds: [], raise: null };
}

/** The capacity as a whole number from 0 to 2; anything that is not a number is 0. */
export function clampCapacity(value: unknown): number {
  const number = Math.trunc(Number(value));
  if (Number.isNaN(number)) return 0;
  return Math.max(0, Math.min(2, number));
}

export function setDockCapacity(state: WindowState, value: unknown, context: TransitionContext): Transition {
  const capacity = clampCapacity(value);
  const evicted = preEvictForCapacity(state, capacity, context);
  return { ...evicted, state: { ...evicted.state, dockCapacity: capacity } };
}

function updateBox(state: WindowState, id: string, change: (box: FloatEntry) => FloatEntry): WindowState {
  if (!state.floats.some((box) => box.id === id)) return state;
  return { ...state, floats: state.floats.map((box) => (box.id === id ? change(box) : box)) };
}

export function focusFloat(state: WindowState, id: string): Transition {
  const box = state.floats.find((candidate) => candidate.id === id);
  // The top box stays where it is, so a press on it changes nothing.
  if (!box || (box.zIndex === state.topZ && !box.minimized)) return unchanged(state);
  const topZ = state.topZ + 1;
  return unchanged({ ...updateBox(state, id, (found) => ({ ...found, zIndex: topZ })), topZ });
}

export function closeFloat(state: WindowState, id: string): Transition {
  if (!state.floats.some((box) => box.id === id)) return unchanged(state);
  return {
    state: { ...state, floats: state.floats.filter((box) => box.id !== id) },
    sounds: ["close"],
    raise: null,
  };
}

/**
 * Minimises a floating box. A minimised box has no content, so a document box keeps what
 * its content held (the record with its unsaved edits, configuration and baseline) in its
 * payload; restored, it shows that and fetches the record again, its edits kept on top.
 */
export function minimizeFloat(
  state: WindowState,
  id: string,
  titleClass?: string | null,
  context?: Pick<TransitionContext, "loaded">,
): Transition {
  const box = state.floats.find((candidate) => candidate.id === id);
  if (!box || box.minimized) return unchanged(state);
  const loaded = box.payload._id === undefined ? undefined : context?.loaded(String(box.payload._id));
  const payload = loaded?.data
    ? {
        ...box.payload,
        _preloadedData: loaded.data,
        _preloadedBoxConfig: loaded.boxConfig,
        _preloadedInitialData: loaded.initialData,
      }
    : box.payload;
  return {
    state: updateBox(state, id, (found) => ({
      ...found,
      payload: keptWhileMinimised(payload),
      minimized: true,
      titleClass: titleClass === undefined ? found.titleClass : titleClass,
    })),
    sounds: ["minimise"],
    raise: null,
  };
}

export function restoreFloat(state: WindowState, id: string): Transition {
  const box = state.floats.find((candidate) => candidate.id === id);
  if (!box) return unchanged(state);
  const topZ = state.topZ + 1;
  return {
    state: { ...updateBox(state, id, (found) => ({ ...found, minimized: false, zIndex: topZ })), topZ },
    sounds: box.minimized ? ["restore"] : [],
    raise: null,
  };
}

export function updateFloat(state: WindowState, id: string, fields: Partial<FloatEntry>): Transition {
  return unchanged(updateBox(state, id, (box) => ({ ...box, ...fields })));
}
