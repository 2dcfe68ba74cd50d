// Sample-level generators behind noise sources and effects. They fill plain arrays so
// they can be checked without an audio context; `random` returns values in [0, 1).

export type Random = () => number;

export function whiteNoise(out: Float32Array, random: Random = Math.random): Float32Array {
  for (let i = 0; i < out.length; i++) out[i] = random() * 2 - 1;
  return out;
}

/** Paul Kellett's refined pink-noise filter over white noise. */
export function pinkNoise(out: Float32Array, random: Random = Math.random): Float32Array {
  let b0 = 0;
  let b1 = 0;
  let b2 = 0;
  let b3 = 0;
  let b4 = 0;
  let b5 = 0;
  let b6 = 0;
  for (let i = 0; i < out.length; i++) {
    const white = random() * 2 - 1;
    b0 = 0.99886 * b0 + white * 0.0555179;
    b1 = 0.99332 * b1 + white * 0.0750759;
    b2 = 0.969 * b2 + white * 0.153852;
    b3 = 0.8665 * b3 + white * 0.3104856;
    b4 = 0.55 * b4 + white * 0.5329522;
    b5 = -0.7616 * b5 - white * 0.016898;
    // The sum runs at about nine times the white level; 0.11 brings it back to ±1.
    out[i] = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362) * 0.11;
    b6 = white * 0.115926;
  }
  return out;
}

/** Leaky integration of white noise: each sample = (previous + 0.02 × white) / 1.02, × 3.5. */
export function brownNoise(out: Float32Array, random: Random = Math.random): Float32Array {
  let last = 0;
  for (let i = 0; i < out.length; i++) {
    const white = random() * 2 - 1;
    last = (last + 0.02 * white) / 1.02;
    out[i] = last * 3.5;
  }
  return out;
}

/** Maps i in [0, length) evenly onto [−1, 1]. */
function curveInput(i: number, length: number): number {
  return (i * 2) / (length - 1) - 1;
}

export const DISTORTION_CURVE_LENGTH = 44100;

export function distortionCurve(amount: number, length = DISTORTION_CURVE_LENGTH): Float32Array {
  const curve = new Float32Array(length);
  for (let i = 0; i < length; i++) curve[i] = Math.tanh(amount * curveInput(i, length));
  return curve;
}

export const BITCRUSHER_CURVE_LENGTH = 65536;

/** A staircase across [−1, 1] in steps of 2 / 2^bits. */
export function bitcrusherCurve(bits: number, length = BITCRUSHER_CURVE_LENGTH): Float32Array {
  const step = 2 / 2 ** bits;
  const curve = new Float32Array(length);
  for (let i = 0; i < length; i++) curve[i] = Math.round(curveInput(i, length) / step) * step;
  return curve;
}

export interface ImpulseShape {
  /** Length of the decaying part in seconds. */
  seconds: number;
  /** One-pole low-pass coefficient, 0 (none) to 0.99. */
  damping: number;
  /** Silence before the decay, in seconds. */
  preDelay: number;
}

/** One channel of a generated room impulse: white noise × e^(−i / (0.28 × length)). */
export function reverbImpulseChannel(
  sampleRate: number,
  shape: ImpulseShape,
  random: Random = Math.random,
): Float32Array<ArrayBuffer> {
  const length = Math.max(1, Math.round(shape.seconds * sampleRate));
  const offset = Math.max(0, Math.round(shape.preDelay * sampleRate));
  const damping = Math.min(Math.max(shape.damping, 0), 0.99);
  const out = new Float32Array(offset + length);
  let previous = 0;
  for (let i = 0; i < length; i++) {
    const sample = (random() * 2 - 1) * Math.exp(-i / (0.28 * length));
    previous = (1 - damping) * sample + damping * previous;
    out[offset + i] = previous;
  }
  return out;
}

export interface HoldState {
  /** Samples left before the next one is taken. */
  countdown: number;
  held: number;
}

/** Keeps every `factor`-th sample for `factor` samples: a lower sample rate at the same length. */
export function sampleAndHold(
  input: Float32Array,
  output: Float32Array,
  factor: number,
  state: HoldState,
): void {
  const step = Math.max(1, Math.round(factor));
  for (let i = 0; i < input.length; i++) {
    if (state.countdown <= 0) {
      state.held = input[i] ?? 0;
      state.countdown = step;
    }
    output[i] = state.held;
    state.countdown--;
  }
}
