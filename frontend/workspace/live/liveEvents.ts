import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { docPatchListeners } from "../boxes/docPatchListeners";
import { docWindowRegistry } from "../boxes/docWindowRegistry";
import { globalBoxHooks } from "../boxes/globalBoxHooks";
import type { LockEntry } from "../config/configTypes";

type SetValue<T> = T | ((previous: T) => T);

/** What the live events write into: the configuration's setters and the local sign-out. */
export interface LiveTargets {
  socketUpdateTableRow: (entity: string, doc: Rec, isNew: boolean) => void;
  setLinkCount: (value: SetValue<number | null>) => void;
  setReminderCount: (value: SetValue<number | null>) => void;
  setFlagCount: (value: SetValue<number | null>) => void;
  setLockedDocs: (value: SetValue<Record<string, LockEntry>>) => void;
  setFlaggedDocs: (value: SetValue<Record<string, true>>) => void;
  signOut: () => void;
}

export const DOC_PATCH_EVENT = "socket:docPatch";
export const EXECUTE_FUNCTION_EVENT = "socket:executeFunction";

export interface DocPatchDetail {
  docId: string;
  patch: Rec;
}

export interface ExecuteFunctionDetail {
  functionName: string;
}

const countOf = (value: unknown): number | null => (typeof value === "number" ? value : null);

/** A row of the list changed or a record was added. */
export function onWorkspaceRefresh(targets: LiveTargets, payload: unknown): void {
  if (!isRecord(payload) || typeof payload.entity !== "string" || !isRecord(payload.dataDoc)) return;
  targets.socketUpdateTableRow(payload.entity, payload.dataDoc, payload.newDocument === true);
}

/** Fields of a record changed: its open box, its patch listener, then everyone else in the page. */
export function onWorkspacePatch(payload: unknown): void {
  if (!isRecord(payload) || !isRecord(payload.patch) || payload.workspaceId == null) return;
  const docId = String(payload.workspaceId);
  const patch = payload.patch;
  const box = docWindowRegistry.get(docId);
  if (box) {
    if (payload.dirty === true) box.patchData(patch);
    else box.updateData(patch);
  }
  docPatchListeners.get(docId)?.(patch);
  window.dispatchEvent(new CustomEvent<DocPatchDetail>(DOC_PATCH_EVENT, { detail: { docId, patch } }));
}

/**
 * An item goes to the front of a list of an open record, as an unsaved change when `dirty`,
 * else as the server's (the record's state, not an edit); nothing happens without an open box.
 */
export function onWorkspacePrepend(payload: unknown): void {
  if (!isRecord(payload) || payload.workspaceId == null || typeof payload.prependKey !== "string") return;
  const box = docWindowRegistry.get(String(payload.workspaceId));
  box?.prependData(payload.prependKey, payload.prependValue, { dirty: payload.dirty === true });
}

/** After a lost connection: every open record fetched again, as the pushes it missed are lost. */
export function catchUpOpenRecords(): void {
  for (const box of docWindowRegistry.all()) box.refresh();
}

/** An instruction for this user. */
export function onUserUpdate(targets: LiveTargets, payload: unknown): void {
  const action = isRecord(payload) ? payload.action : undefined;
  if (!isRecord(action)) return;
  switch (action.label) {
    case "goOffline":
      targets.signOut();
      break;
    case "linkCount":
      targets.setLinkCount(countOf(action.count));
      break;
    case "reminderCount":
      targets.setReminderCount(countOf(action.count));
      break;
    case "executeFunction":
      if (typeof action.functionName === "string") {
        window.dispatchEvent(
          new CustomEvent<ExecuteFunctionDetail>(EXECUTE_FUNCTION_EVENT, {
            detail: { functionName: action.functionName },
          }),
        );
      }
      break;
    case "forceOpenDoc":
      if (typeof action.entity === "string" && action._id != null) {
        globalBoxHooks.openBox?.(action.entity, String(action._id));
      }
      break;
    default:
      break;
  }
}

/** A change shared by every user: the flag counter, the lock map or flagged documents. */
export function onAllUpdate(targets: LiveTargets, payload: unknown): void {
  if (!isRecord(payload)) return;
  const doc = payload.updateDoc;
  switch (payload.updateName) {
    case "flagCount":
      targets.setFlagCount(countOf(doc));
      break;
    case "lockedDocs":
      if (isRecord(doc)) targets.setLockedDocs(doc as Record<string, LockEntry>);
      break;
    case "flaggedDocs":
      if (isRecord(doc)) targets.setFlaggedDocs((previous) => mergeFlagged(previous, doc));
      break;
    default:
      break;
  }
}

/** A true value flags the id, a false one unflags it; ids not named keep their state. */
export function mergeFlagged(previous: Record<string, true>, changes: Rec): Record<string, true> {
  const next = { ...previous };
  for (const [id, flagged] of Object.entries(changes)) {
    if (flagged === true) next[id] = true;
    else delete next[id];
  }
  return next;
}
