import { type RefObject, useEffect, useRef } from "react";

/** Whether the panel is still open: answers that arrive after it has gone change nothing. */
export function usePanelOpen(): RefObject<boolean> {
  const open = useRef(true);
  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);
  return open;
}
