import { useCallback, useRef } from "react";
import { useConfig } from "../config/useConfig";

/**
 * Locks or unlocks the record through the server, one request at a time. What the footer
 * shows changes only when the live lock map brings the new state.
 */
export function useLockToggle(documentId: string): () => Promise<void> {
  const { postFetch } = useConfig();
  const running = useRef(false);
  return useCallback(async () => {
    if (running.current) return;
    running.current = true;
    try {
      await postFetch("api/toggleLock", { document_id: documentId });
    } catch {
      // The API client has shown the server's refusal; nothing changes here.
    } finally {
      running.current = false;
    }
  }, [documentId, postFetch]);
}
