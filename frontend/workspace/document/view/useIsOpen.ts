import { useCallback, useContext, useMemo } from "react";
import { openSet } from "../../windows/windowModel";
import { WorkSpaceStateContext } from "../../windows/workSpaceContext";

/**
 * Whether a document id is open in a dock slot or a visible floating box, kept current.
 * Outside a window manager (a gallery, a test) nothing is open.
 */
export function useIsOpen(): (id: unknown) => boolean {
  const state = useContext(WorkSpaceStateContext);
  const open = useMemo(() => (state ? openSet(state) : new Set<string>()), [state]);
  return useCallback(
    (id: unknown) => id !== undefined && id !== null && id !== "" && open.has(String(id)),
    [open],
  );
}
