import { getAudioContext } from "./audioContext";
import { effectiveVolume } from "./levels";
import type { Patch, PlayOptions, SoundHandle } from "./patch";
import { prefersReducedMotion } from "./reducedMotion";
import { renderPatch } from "./renderPatch";

// The audio clock runs on while the page builds a patch's nodes. A start time that has
// passed by the time a layer starts would start that layer late but its later layers on
// time, squeezing a chord together (and louder) on a busy machine; a short lead keeps
// every layer where the patch puts it.
const START_LEAD_SECONDS = 0.03;

export interface SoundSettings {
  enabled: boolean;
  volume: number;
}

/**
 * Plays a patch now on the page's audio context, or does nothing when sound is off or
 * the system asks for reduced motion. A sound that cannot be built is logged, never
 * thrown: it must not break the action (a save, a close) that it accompanies.
 */
export function playPatch(
  patch: Patch,
  settings: SoundSettings,
  options: PlayOptions = {},
): SoundHandle | null {
  if (!settings.enabled || prefersReducedMotion()) return null;
  try {
    const context = getAudioContext();
    if (!context) return null;
    return renderPatch(context, context.destination, patch, context.currentTime + START_LEAD_SECONDS, {
      ...options,
      volume: effectiveVolume(options.volume, settings.volume),
    });
  } catch (error) {
    console.error("[sound] could not play:", error);
    return null;
  }
}
