import { useCallback, useRef } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { useWorkSpaceActions } from "../windows/useWorkSpace";

/** Creates a record of an entity and opens it in the dock columns; presses during a running creation are ignored. */
export function useCreateRecord(): (entity: string, fields?: Rec) => Promise<void> {
  const { postFetch } = useConfig();
  const { cascadeOpen } = useWorkSpaceActions();
  const running = useRef(false);
  return useCallback(
    async (entity, fields) => {
      if (running.current) return;
      running.current = true;
      try {
        const answer = await postFetch<{ document_id?: string }>("api/crudFetchId", {
          entity,
          ...(fields ? { document: fields } : {}),
        });
        if (answer.document_id) cascadeOpen(entity, String(answer.document_id));
      } catch (error) {
        console.error("QuorvelView handleNew:", error);
      } finally {
        running.current = false;
      }
    },
    [postFetch, cascadeOpen],
  );
}
