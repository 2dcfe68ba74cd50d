import { useEffect, useState } from "react";

/**
 * The current time, read at every render and renewed every `intervalMs` even without one,
 * so that time texts such as "5m" stay true while shown.
 */
export function useClock(intervalMs = 30_000): Date {
  const [, setTick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTick((tick) => tick + 1), intervalMs);
    return () => clearInterval(timer);
  }, [intervalMs]);
  return new Date();
}
