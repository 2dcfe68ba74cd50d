import { useEffect, useRef } from "react";

/**
 * Calls `onEscape` when Escape is pressed while `active`, before any other listener of the
 * page, and marks the key handled (`defaultPrevented`): the innermost open thing closes,
 * and what holds it (a panel that closes on Escape too) leaves a handled key alone.
 */
export function useEscapeKey(active: boolean, onEscape: () => void): void {
  const latest = useRef(onEscape);
  latest.current = onEscape;
  useEffect(() => {
    if (!active) return;
    const press = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      event.preventDefault();
      latest.current();
    };
    document.addEventListener("keydown", press, true);
    return () => document.removeEventListener("keydown", press, true);
  }, [active]);
}
