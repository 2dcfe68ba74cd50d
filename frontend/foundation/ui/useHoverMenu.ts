import { useCallback, useEffect, useRef, useState } from "react";

/** How long a hover menu waits for the pointer to come back before it closes. */
export const MENU_CLOSE_DELAY_MS = 120;

/**
 * A drop-down that pointing opens at once and leaving closes after a short grace, so the
 * pointer can travel from the button into the drop-down. Spread `hoverProps` on the element
 * holding both; `close` shuts it at once (after a choice).
 */
export function useHoverMenu() {
  const [open, setOpen] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(closeTimer.current), []);
  const onPointerEnter = useCallback(() => {
    clearTimeout(closeTimer.current);
    setOpen(true);
  }, []);
  const onPointerLeave = useCallback(() => {
    clearTimeout(closeTimer.current);
    closeTimer.current = setTimeout(() => setOpen(false), MENU_CLOSE_DELAY_MS);
  }, []);
  const close = useCallback(() => {
    clearTimeout(closeTimer.current);
    setOpen(false);
  }, []);
  return { open, close, hoverProps: { onPointerEnter, onPointerLeave } };
}
