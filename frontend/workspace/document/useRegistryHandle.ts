import { type Dispatch, type RefObject, useEffect } from "react";
import { type DocWindowHandle, docWindowRegistry } from "../boxes/docWindowRegistry";
import type { ResolverEvent, ResolverState } from "./resolverState";

export interface RegistryHandleInput {
  documentId: string;
  entity: string;
  enabled: boolean;
  latest: RefObject<ResolverState>;
  dispatch: Dispatch<ResolverEvent>;
  refresh: () => void;
}

/**
 * Registers the box under its document id while it shows the document, so live updates,
 * drag and drop and moves between slots can read and change its record.
 */
export function useRegistryHandle({
  documentId,
  entity,
  enabled,
  latest,
  dispatch,
  refresh,
}: RegistryHandleInput) {
  useEffect(() => {
    if (!enabled) return;
    const handle: DocWindowHandle = {
      entity,
      getData: () => latest.current.data,
      getBoxConfig: () => latest.current.boxConfig,
      getInitialData: () => latest.current.baseline,
      updateData: (fields, { resetDirty = false } = {}) =>
        dispatch({ type: "dataUpdated", fields, resetDirty }),
      patchData: (fields) => dispatch({ type: "dataPatched", fields }),
      prependData: (listKey, item, { dirty = true } = {}) =>
        dispatch({ type: "itemPrepended", listKey, item, dirty }),
      refresh,
    };
    docWindowRegistry.register(documentId, handle);
    return () => docWindowRegistry.unregister(documentId, handle);
  }, [documentId, entity, enabled, latest, dispatch, refresh]);
}
