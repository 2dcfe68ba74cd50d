import { useCallback, useEffect, useRef, useState } from "react";
import type { SearchHit } from "./searchHits";

/** A search to run, or undefined for one that needs no request and has no hits. */
export type SearchRun = () => Promise<SearchHit[]> | undefined;

/**
 * Hits of a search that runs once typing pauses for `delayMs`. Answers are not cancelled:
 * whichever arrives last is shown; a failed search shows none. Once the text is gone (a
 * reset, when the box is cleared or a hit chosen, or a search of empty text) every answer
 * still out is for text that is no longer there, and is dropped.
 */
export function useDebouncedSearch(delayMs: number) {
  const [hits, setHits] = useState<SearchHit[]>([]);
  const [running, setRunning] = useState(0);
  const [waiting, setWaiting] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // Advanced when the text is gone; an answer to a search of an earlier one is dropped.
  const textGeneration = useRef(0);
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
          textGeneration.current += 1;
          setHits([]);
          return;
        }
        const asked = textGeneration.current;
        setRunning((count) => count + 1);
        request
          .catch(() => [] as SearchHit[])
          .then((answer) => {
            if (!mounted.current) return;
            if (asked === textGeneration.current) setHits(answer);
            setRunning((count) => count - 1);
          });
      }, delayMs);
    },
    [delayMs],
  );

  const reset = useCallback(() => {
    textGeneration.current += 1;
    clearTimeout(timer.current);
    setWaiting(false);
    setHits([]);
  }, []);

  // A search waiting for typing to pause counts as running, so "no hits" never shows before it ran.
  return { hits, searching: waiting || running > 0, schedule, reset };
}
