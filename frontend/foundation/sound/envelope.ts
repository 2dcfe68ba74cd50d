import type { AutomationStep } from "./automation";
import type { Envelope, FilterEnvelope, Frequency } from "./patch";

/** Gains never reach 0, so that exponential moves towards or away from them stay defined. */
export const SILENCE_FLOOR = 0.0001;
/** How long a layer without an envelope lasts. */
export const DEFAULT_LAYER_DURATION = 0.5;
/** Time constant of the fall of a layer without an envelope. */
export const DEFAULT_FALL_TIME_CONSTANT = 0.15;
/** Sources run this much longer than their envelope so that its tail is not cut. */
export const SOURCE_TAIL = 0.1;
/** Decay used when an envelope leaves it out. */
export const DEFAULT_DECAY = 0.1;
/** Default fade of `stop`, and the extra time before the sources stop after it. */
export const DEFAULT_STOP_FADE = 0.015;
export const STOP_MARGIN = 0.05;
/** Sweeps end no lower than this, since an exponential move cannot reach 0. */
export const LOWEST_SWEEP_FREQUENCY = 1;

export interface EnvelopeShape {
  steps: AutomationStep[];
  /** Seconds from the start until the envelope has finished. */
  duration: number;
}

/** The gain automation of one layer with peak `peak` starting at `start`. */
export function envelopeShape(envelope: Envelope | undefined, peak: number, start: number): EnvelopeShape {
  const top = Math.max(peak, SILENCE_FLOOR);
  if (!envelope) {
    return {
      steps: [
        { kind: "set", value: top, time: start },
        { kind: "target", value: SILENCE_FLOOR, time: start, timeConstant: DEFAULT_FALL_TIME_CONSTANT },
      ],
      duration: DEFAULT_LAYER_DURATION,
    };
  }
  const attack = envelope.attack ?? 0;
  const decay = envelope.decay ?? DEFAULT_DECAY;
  const sustain = envelope.sustain ?? 0;
  const release = envelope.release ?? 0;
  const decayEnd = start + attack;

  const steps: AutomationStep[] = [{ kind: "set", value: SILENCE_FLOOR, time: start }];
  if (attack > 0) steps.push({ kind: "linear", value: top, time: decayEnd });
  else steps.push({ kind: "set", value: top, time: start });

  if (sustain > 0) {
    const level = Math.max(sustain * top, SILENCE_FLOOR);
    steps.push({ kind: "target", value: level, time: decayEnd, timeConstant: decay / 3 });
    if (release > 0) {
      steps.push({ kind: "target", value: SILENCE_FLOOR, time: decayEnd + decay, timeConstant: release / 3 });
    }
  } else {
    steps.push({ kind: "target", value: SILENCE_FLOOR, time: decayEnd, timeConstant: decay / 3 });
  }
  return { steps, duration: attack + decay + release };
}

/** Frequency automation of an oscillator over its layer's duration. */
export function frequencySteps(frequency: Frequency, start: number, duration: number): AutomationStep[] {
  if (typeof frequency === "number") return [{ kind: "set", value: frequency, time: start }];
  return [
    { kind: "set", value: frequency.start, time: start },
    {
      kind: "exponential",
      value: Math.max(frequency.end, LOWEST_SWEEP_FREQUENCY),
      time: start + duration,
    },
  ];
}

/** A filter's frequency rising linearly to its peak and falling back exponentially. */
export function filterEnvelopeSteps(base: number, envelope: FilterEnvelope, start: number): AutomationStep[] {
  const peakTime = start + envelope.attack;
  return [
    { kind: "set", value: base, time: start },
    { kind: "linear", value: envelope.peak, time: peakTime },
    { kind: "exponential", value: base, time: peakTime + envelope.decay },
  ];
}

export interface StopSchedule {
  fall: AutomationStep;
  sourcesStopAt: number;
}

/** What `stop(fade)` does at time `now`: fall to the floor, then stop the sources. */
export function stopSchedule(now: number, fade: number = DEFAULT_STOP_FADE): StopSchedule {
  return {
    fall: { kind: "target", value: SILENCE_FLOOR, time: now, timeConstant: fade / 3 },
    sourcesStopAt: now + fade + STOP_MARGIN,
  };
}
