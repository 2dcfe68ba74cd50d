import { useEffect, useState } from "react";

export const CLICK_PULSE_MS = 450;

/** Whether a click at `clickedAt` (ms since epoch, 0 for none) still shows its pulse. */
export function useClickPulse(clickedAt: number): boolean {
  const [shownFor, setShownFor] = useState(0);
  useEffect(() => {
    if (!clickedAt) return;
    const left = clickedAt + CLICK_PULSE_MS - Date.now();
    if (left <= 0) return;
    setShownFor(clickedAt);
    // A later click makes a new effect, whose timer is the one that counts.
    const timer = setTimeout(() => setShownFor(0), left);
    return () => clearTimeout(timer);
  }, [clickedAt]);
  return clickedAt !== 0 && shownFor === clickedAt;
}
