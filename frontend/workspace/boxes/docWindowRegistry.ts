import type { Rec } from "../../foundation/jsonRecord";

/** What the box showing a document holds right now. */
export interface LoadedDocument {
  data?: Rec;
  boxConfig?: Rec;
  initialData?: Rec;
}

/** The live handle of the document box that shows a document. */
export interface DocWindowHandle {
  entity: string;
  getData: () => Rec | undefined;
  getBoxConfig: () => Rec | undefined;
  getInitialData: () => Rec | undefined;
  /** Merges fields into the record; they count as unsaved changes only without the baseline (see `resetDirty`). */
  updateData: (fields: Rec, options?: { resetDirty?: boolean }) => void;
  /** Merges fields into the record only: they count as unsaved changes. */
  patchData: (fields: Rec) => void;
  /**
   * Puts the item first in the list under the key (creating it): an unsaved change, unless
   * `dirty` is false (the server's own item, which joins the baseline's list too).
   */
  prependData: (listKey: string, item: unknown, options?: { dirty?: boolean }) => void;
  /** Fetches the record again: the server's becomes the baseline, unsaved edits stay on top. */
  refresh: () => void;
}

const handles = new Map<string, DocWindowHandle>();

/** Document id (as text) to the live handle of the box showing it; one process-wide instance. */
export const docWindowRegistry = {
  register(documentId: string, handle: DocWindowHandle): void {
    handles.set(documentId, handle);
  },
  /** Removes the handle only if it is still the registered one (a newer box may have taken the id). */
  unregister(documentId: string, handle: DocWindowHandle): void {
    if (handles.get(documentId) === handle) handles.delete(documentId);
  },
  get(documentId: string): DocWindowHandle | undefined {
    return handles.get(documentId);
  },
  /** The handles of every open document box. */
  all(): DocWindowHandle[] {
    return [...handles.values()];
  },
  /** What the box of a document holds, for carrying it into another box. */
  loaded(documentId: string): LoadedDocument | undefined {
    const handle = handles.get(documentId);
    if (!handle) return undefined;
    return { data: handle.getData(), boxConfig: handle.getBoxConfig(), initialData: handle.getInitialData() };
  },
};
