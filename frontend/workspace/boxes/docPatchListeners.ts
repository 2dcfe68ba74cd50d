import type { Rec } from "../../foundation/jsonRecord";

export type DocPatchListener = (patch: Rec) => void;

const listeners = new Map<string, DocPatchListener>();

/** Document id (as text) to the one callback of the box showing it, fed by live patches. */
export const docPatchListeners = {
  /** Replaces any earlier callback for the id; the returned function removes this one only. */
  set(documentId: string, listener: DocPatchListener): () => void {
    listeners.set(documentId, listener);
    return () => {
      if (listeners.get(documentId) === listener) listeners.delete(documentId);
    };
  },
  get(documentId: string): DocPatchListener | undefined {
    return listeners.get(documentId);
  },
};
