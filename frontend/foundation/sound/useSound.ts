import { useCallback, useContext, useLayoutEffect, useRef } from "react";
import type { Patch, PlayOptions, SoundHandle } from "./patch";
import { playPatch } from "./playPatch";
import { SoundContext, type SoundState } from "./SoundProvider";

/**
 * A stable play operation for `patch`. It reads the sound state when it is called, so
 * a handler created before a settings change plays with the new settings.
 */
export function useSound(patch: Patch, options?: PlayOptions): () => SoundHandle | null {
  const state = useContext(SoundContext);
  const latest = useRef({ state, patch, options });
  useLayoutEffect(() => {
    latest.current = { state, patch, options };
  });
  return useCallback(() => {
    const current = latest.current;
    return playPatch(current.patch, current.state, current.options);
  }, []);
}

/** The sound state itself, for settings screens. */
export function useSoundState(): SoundState {
  return useContext(SoundContext);
}
