import { isRecord, type Rec } from "../../foundation/jsonRecord";

/**
 * A list row's identity: its `_tempId` until it is saved, else its `_id`. A row added here
 * may carry the `_id` of what it was copied from (a dropped row, a picked record), so
 * until the server settles its id on save only the temporary id tells two copies apart.
 */
export function rowIdentity(row: unknown): string | undefined {
  if (!isRecord(row)) return undefined;
  const id = row._tempId ?? row._id;
  return id === undefined || id === null ? undefined : String(id);
}

let tempCounter = 0;

/** A fresh id for a list row added in this page and not saved yet, unique within the page. */
export function newTempId(): string {
  tempCounter += 1;
  return `tmp-${Date.now().toString(36)}-${tempCounter.toString(36)}`;
}

/** A row added to a list here: a new identity and the mark of a row never saved. */
export function asNewRow(row: Rec): Rec {
  return { ...row, _tempId: newTempId(), temp: true };
}
