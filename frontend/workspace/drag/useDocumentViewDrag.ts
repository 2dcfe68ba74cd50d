import { type PointerEvent, useCallback, useMemo } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { listRowDrag } from "./dragDescription";
import { useLotDrag } from "./useLotDrag";

/** What a drag handle of the view starts: an item, the document it comes from, its field and its ghost label. */
export interface DocumentDrag {
  item: Rec;
  origin: Rec;
  sourceField: string;
  ghostLines: [string, string];
}

export type StartDrag = (drag: DocumentDrag, event: PointerEvent<HTMLElement>) => void;

/** The item of this document being dragged right now, and the field it is dragged from. */
export interface DraggedItem {
  sourceField: string;
  item: Rec;
}

export interface DocumentViewDrag {
  /** The view's `onStartDrag`: its card handles start drags here. */
  onStartDrag: StartDrag;
  /** What the running drag took from this document, so its card shows it is dragged; none otherwise. */
  dragged: DraggedItem | null;
}

/** The drags of a document view showing this document of this entity. */
export function useDocumentViewDrag(entity: string, documentId: string): DocumentViewDrag {
  const { startDrag, dragged } = useLotDrag();
  const onStartDrag = useCallback<StartDrag>(
    (drag, event) => {
      if (event.button !== 0) return;
      // The handle press is the drag: no text selection, no focus move.
      event.preventDefault();
      startDrag(
        listRowDrag({
          row: drag.item,
          document: drag.origin,
          entity,
          listKey: drag.sourceField,
          ghostLine1: drag.ghostLines[0],
          ghostLine2: drag.ghostLines[1],
        }),
      );
    },
    [entity, startDrag],
  );
  const fromHere = dragged !== null && dragged.dragType !== "file" && dragged.sourceDocumentId === documentId;
  const sourceField = fromHere ? dragged.sourceField : null;
  const item = fromHere ? dragged.lotRow : null;
  const draggedHere = useMemo(
    () => (sourceField !== null && item !== null ? { sourceField, item } : null),
    [sourceField, item],
  );
  return { onStartDrag, dragged: draggedHere };
}
