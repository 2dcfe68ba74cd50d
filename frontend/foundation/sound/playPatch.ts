import { getAudioContext } from "./audioContext";
import { effectiveVolume } from "./levels";
import type { Patch, PlayOptions, SoundHandle } from "./patch";
import { prefersReducedMotion } from "./reducedMotion";
import { renderPatch } from "./renderPatch";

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
    return renderPatch(context, context.destination, patch, context.currentTime, {
      ...options,
      volume: effectiveVolume(options.volume, settings.volume),
    });
  } catch (error) {
    console.error("[sound] could not play:", error);
    return null;
  }
}
