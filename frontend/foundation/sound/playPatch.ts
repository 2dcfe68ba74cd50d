import { getAudioContext } from "./audioContext";
import { effectiveVolume } from "./levels";
import type { Patch, PlayOptions, SoundHandle } from "./patch";
import { prefersReducedMotion } from "./reducedMotion";
import { renderPatch } from "./renderPatch";

// The audio clock runs on while the page builds a patch's nodes. A start time that has
// passed by the time a layer starts would start that layer late but its later layers on
// time, squeezing a chord together (and louder). So the patch is built behind a closed
// gate a short lead ahead; only if the build finished before the start is the gate opened
// at that start. A build that ran late (a busy machine) is stopped unheard and built again
// with a lead of twice the time it took.
const START_LEAD_SECONDS = 0.03;
const BUILD_ATTEMPTS = 3;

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
    const renderOptions = { ...options, volume: effectiveVolume(options.volume, settings.volume) };
    const gate = new GainNode(context, { gain: 0 });
    gate.connect(context.destination);
    let lead = START_LEAD_SECONDS;
    for (let attempt = 1; ; attempt++) {
      const builtFrom = context.currentTime;
      const start = builtFrom + lead;
      const handle = renderPatch(context, gate, patch, start, renderOptions);
      if (context.currentTime < start || attempt === BUILD_ATTEMPTS) {
        gate.gain.setValueAtTime(1, start);
        return handle;
      }
      handle.stop(0);
      lead = START_LEAD_SECONDS + 2 * (context.currentTime - builtFrom);
    }
  } catch (error) {
    console.error("[sound] could not play:", error);
    return null;
  }
}
