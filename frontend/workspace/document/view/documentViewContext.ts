import { createContext, useContext } from "react";
import type { Rec } from "../../../foundation/jsonRecord";
import type { DraggedItem, StartDrag } from "../../drag/useDocumentViewDrag";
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

/** Replaces the list under a top-level key with what `change` makes of the newest one. */
export function updateList(scope: DocumentViewScope, listKey: string, change: (list: Rec[]) => Rec[]): void {
  const current = scope.latestRecord()[listKey];
  const list = Array.isArray(current) ? (current as Rec[]) : [];
  scope.updateField(listKey, change(list));
}
