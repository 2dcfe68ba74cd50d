import { type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { docWindowRegistry } from "../boxes/docWindowRegistry";
import { winElementRegistry } from "../boxes/winElementRegistry";
import { useConfig } from "../config/useConfig";
import type { DragDescription } from "./dragDescription";
import { LotDragContext, type LotDragValue } from "./lotDragContext";
import { runLotDrag } from "./lotDragSession";
import "./lotDrag.css";

/**
 * Drags of list rows, documents and files from one box onto another: at most one at a
 * time. Rows are dropped by the server's drop rules (`dropRules`); files are moved to
 * the target document with `api/fileMove`.
 */
export function LotDragProvider({ children }: { children: ReactNode }) {
  const { dropRules, postFetch } = useConfig();
  const [dragged, setDragged] = useState<DragDescription | null>(null);
  const endRunning = useRef<(() => void) | null>(null);
  // The drag reads the rules of the moment it looks for a target.
  const rules = useRef(dropRules);
  rules.current = dropRules;

  const startDrag = useCallback(
    (description: DragDescription) => {
      if (endRunning.current) return;
      setDragged(description);
      endRunning.current = runLotDrag(description, {
        hitTest: (x, y) => winElementRegistry.hitTest(x, y),
        documentHandle: (documentId) => docWindowRegistry.get(documentId),
        dropRules: () => rules.current,
        moveFile: (file, target) =>
          postFetch("api/fileMove", {
            file_id: file._id,
            target_document_id: target.docId,
            target_entity: target.entity,
          }),
        onEnd: () => {
          endRunning.current = null;
          setDragged(null);
        },
      });
    },
    [postFetch],
  );

  useEffect(() => () => endRunning.current?.(), []);

  const value = useMemo<LotDragValue>(
    () => ({ startDrag, isDragging: dragged !== null, dragged }),
    [startDrag, dragged],
  );
  return <LotDragContext.Provider value={value}>{children}</LotDragContext.Provider>;
}
