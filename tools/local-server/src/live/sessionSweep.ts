import type { SessionStore } from "../auth/sessions.ts";
import type { LiveHub } from "./hub.ts";

/**
 * Drops expired sessions now and then every `intervalMs`, so that a window left open
 * past its session's end is signed out and the locks taken in it are freed.
 * Answers the function that stops the sweeping.
 */
export function startSessionSweep(sessions: SessionStore, live: LiveHub, intervalMs: number): () => void {
  const sweep = () => {
    for (const tokenHash of sessions.purgeExpired()) live.sessionEnded(tokenHash);
  };
  sweep();
  const timer = setInterval(sweep, intervalMs);
  timer.unref();
  return () => clearInterval(timer);
}
