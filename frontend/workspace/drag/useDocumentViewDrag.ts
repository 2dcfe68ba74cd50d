import { type PointerEvent, useCallback } from "react";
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

/** The document view's `onStartDrag` for a document of this entity: its card handles start drags here. */
export function useDocumentViewDrag(entity: string): StartDrag {
  const { startDrag } = useLotDrag();
  return useCallback(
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
}
