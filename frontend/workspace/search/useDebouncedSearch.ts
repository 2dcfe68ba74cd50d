import { useCallback, useEffect, useRef, useState } from "react";
import type { SearchHit } from "./searchHits";

/** A search to run, or undefined for one that needs no request and has no hits. */
export type SearchRun = () => Promise<SearchHit[]> | undefined;

/**
 * Hits of a search that runs once typing pauses for `delayMs`. Answers are not cancelled:
 * whichever arrives last is shown; a failed search shows none.
 */
export function useDebouncedSearch(delayMs: number) {
  const [hits, setHits] = useState<SearchHit[]>([]);
  const [running, setRunning] = useState(0);
  const [waiting, setWaiting] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(timer.current);
    };
  }, []);

  const schedule = useCallback(
    (run: SearchRun) => {
      clearTimeout(timer.current);
      setWaiting(true);
      timer.current = setTimeout(() => {
        setWaiting(false);
        const request = run();
        if (!request) {
          setHits([]);
          return;
        }
        setRunning((count) => count + 1);
        request
          .catch(() => [] as SearchHit[])
          .then((answer) => {
            if (!mounted.current) return;
            setHits(answer);
            setRunning((count) => count - 1);
          });
      }, delayMs);
    },
    [delayMs],
  );

  const reset = useCallback(() => {
    clearTimeout(timer.current);
    setWaiting(false);
    setHits([]);
  }, []);

  // A search waiting for typing to pause counts as running, so "no hits" never shows before it ran.
  return { hits, searching: waiting || running > 0, schedule, reset };
}
