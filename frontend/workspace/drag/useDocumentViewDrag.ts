import { useCallback } from "react";
import type { StartDrag } from "../document/view/documentViewContext";
import { listRowDrag } from "./dragDescription";
import { useLotDrag } from "./useLotDrag";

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
