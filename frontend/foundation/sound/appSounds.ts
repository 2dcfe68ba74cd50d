import type { Frequency, Layer, LayeredPatch } from "./patch";

export type AppSoundName = "open" | "close" | "minimise" | "restore" | "move" | "warning" | "save";

/** attack, decay, release in seconds. */
type Timing = [attack: number, decay: number, release: number];

/** A sine with FM whose envelope falls away (sustain 0): every application sound is made of these. */
function fmTone(
  frequency: Frequency,
  ratio: number,
  depth: number,
  timing: Timing,
  gain: number,
  delay = 0,
): Layer {
  const [attack, decay, release] = timing;
  return {
    source: { type: "sine", frequency, fm: { ratio, depth } },
    envelope: { attack, decay, sustain: 0, release },
    gain,
    ...(delay > 0 ? { delay } : {}),
  };
}

function sweep(start: number, end: number): Frequency {
  return { start, end };
}

/** The seven sounds of the application. */
export const appSounds: Record<AppSoundName, LayeredPatch> = {
  open: { layers: [fmTone(sweep(500, 900), 0.5, 60, [0.003, 0.08, 0.025], 0.1)] },
  close: { layers: [fmTone(sweep(900, 500), 0.5, 60, [0, 0.08, 0.025], 0.08)] },
  minimise: { layers: [fmTone(sweep(900, 600), 1, 50, [0, 0.06, 0.02], 0.12)] },
  restore: { layers: [fmTone(sweep(600, 900), 1, 50, [0, 0.06, 0.02], 0.12)] },
  move: { layers: [fmTone(sweep(600, 1000), 0.5, 50, [0.003, 0.06, 0.02], 0.08)] },
  warning: {
    layers: [fmTone(440, 1, 80, [0, 0.08, 0.025], 0.2), fmTone(466, 1, 70, [0, 0.08, 0.025], 0.16, 0.01)],
  },
  save: {
    layers: [
      fmTone(523, 2, 100, [0, 0.12, 0.04], 0.18),
      fmTone(659, 2, 80, [0, 0.1, 0.04], 0.16, 0.06),
      fmTone(784, 2, 70, [0, 0.1, 0.04], 0.14, 0.12),
    ],
  },
};
