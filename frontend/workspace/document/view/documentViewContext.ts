import { createContext, useContext } from "react";
import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import type { DraggedItem, StartDrag } from "../../drag/useDocumentViewDrag";
import { withValueAtPath } from "../../records/recordPaths";
import type { ChangeMarks } from "./changeMarks";

/** What every fragment of one document view reads: the record, its edits, marks and the box's state. */
export interface DocumentViewScope {
  entity: string;
  documentId: string;
  record: Rec;
  /** The newest record, for edits that finish after an await. */
  latestRecord: () => Rec;
  updateField: (key: string, value: unknown) => void;
  readOnly: boolean;
  diff?: ChangeMarks;
  arraySummaries?: Rec;
  onStartDrag?: StartDrag;
  /** What a running drag took from this document. */
  dragged?: DraggedItem | null;
}

export const DocumentViewContext = createContext<DocumentViewScope | null>(null);

export function useDocumentViewScope(): DocumentViewScope {
  const scope = useContext(DocumentViewContext);
  if (!scope) throw new Error("a document fragment must be inside <DocumentView>");
  return scope;
}

/**
 * Writes a field's value where its key reads it: a dotted key ("billing.city") into the
 * nested record under its first key, which is reported whole; a plain key as it is.
 */
export function writeField(scope: DocumentViewScope, key: string, value: unknown): void {
  const [top = "", ...rest] = key.split(".");
  if (rest.length === 0) {
    scope.updateField(key, value);
    return;
  }
  const nested = scope.latestRecord()[top];
  scope.updateField(top, withValueAtPath(isRecord(nested) ? nested : {}, rest.join("."), value));
}

/** Replaces the list under a top-level key with what `change` makes of the newest one. */
export function updateList(scope: DocumentViewScope, listKey: string, change: (list: Rec[]) => Rec[]): void {
  const current = scope.latestRecord()[listKey];
  const list = Array.isArray(current) ? (current as Rec[]) : [];
  scope.updateField(listKey, change(list));
}
