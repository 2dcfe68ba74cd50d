import type { Rec } from "../../foundation/jsonRecord";
import type { DocWindowHandle } from "../boxes/docWindowRegistry";
import type { WinHit } from "../boxes/winElementRegistry";
import type { DragDescription } from "./dragDescription";
import { type DropRule, findDropRule } from "./dropRules";

/** A box that would take the drop: its element, its document and, for row drags, the rule and the record handle. */
export interface DropTarget {
  winEl: HTMLElement;
  docId: string;
  entity: string;
  rule: DropRule | null;
  handle: DocWindowHandle | null;
}

/** What target finding reads: the box under a point, the open documents and the drop rules. */
export interface DropTargetLookup {
  hitTest: (x: number, y: number) => WinHit | null;
  documentHandle: (documentId: string) => DocWindowHandle | undefined;
  dropRules: () => Rec;
}

/**
 * The box under the point that takes this drag. Not a box without a document, nor the
 * box of the source document; a file goes to any other document, a row only where a
 * rule covers source entity, source field and the target's entity and the target's
 * record is open.
 */
export function findDropTarget(
  description: DragDescription,
  x: number,
  y: number,
  lookup: DropTargetLookup,
): DropTarget | null {
  const hit = lookup.hitTest(x, y);
  if (!hit?.docId || !hit.entity) return null;
  if (description.sourceDocumentId !== undefined && hit.docId === description.sourceDocumentId) return null;
  const base = { winEl: hit.winEl, docId: hit.docId, entity: hit.entity };
  if (description.dragType === "file") return { ...base, rule: null, handle: null };
  const rule = findDropRule(
    lookup.dropRules(),
    description.sourceEntity,
    description.sourceField,
    hit.entity,
  );
  const handle = lookup.documentHandle(hit.docId);
  if (!rule || !handle) return null;
  return { ...base, rule, handle };
}

export const sameTarget = (a: DropTarget | null, b: DropTarget | null): boolean =>
  a?.winEl === b?.winEl && a?.docId === b?.docId;
