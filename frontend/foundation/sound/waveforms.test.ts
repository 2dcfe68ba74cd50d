import { describe, expect, it } from "vitest";
import {
  bitcrusherCurve,
  brownNoise,
  distortionCurve,
  type HoldState,
  pinkNoise,
  reverbImpulseChannel,
  sampleAndHold,
  whiteNoise,
} from "./waveforms";

/** A repeatable generator so that noise tests do not depend on luck. */
function seeded(seed = 1): () => number {
  let state = seed;
  return () => {
    state = (state * 1664525 + 1013904223) % 4294967296;
    return state / 4294967296;
  };
}

function rms(samples: Float32Array, from = 0, to = samples.length): number {
  let sum = 0;
  for (let i = from; i < to; i++) sum += (samples[i] ?? 0) ** 2;
  return Math.sqrt(sum / (to - from));
}

/** Mean change between neighbouring samples: small for noise whose energy sits low. */
function roughness(samples: Float32Array): number {
  let sum = 0;
  for (let i = 1; i < samples.length; i++) sum += Math.abs((samples[i] ?? 0) - (samples[i - 1] ?? 0));
  return sum / (samples.length - 1);
}

describe("noise colours", () => {
  const length = 44100;
  const white = whiteNoise(new Float32Array(length), seeded());
  const pink = pinkNoise(new Float32Array(length), seeded());
  const brown = brownNoise(new Float32Array(length), seeded());

  it.each([
    ["white", white],
    ["pink", pink],
    ["brown", brown],
  ])("%s noise stays within ±1 and is audible", (_, samples) => {
    expect(Math.max(...samples.map(Math.abs))).toBeLessThanOrEqual(1);
    expect(rms(samples)).toBeGreaterThan(0.01);
  });

  it("pink and brown move more slowly than white, brown most", () => {
    const relative = (samples: Float32Array) => roughness(samples) / rms(samples);
    expect(relative(pink)).toBeLessThan(relative(white) * 0.8);
    expect(relative(brown)).toBeLessThan(relative(pink) * 0.5);
  });
});

describe("shaping curves", () => {
  it("distortion is an odd tanh curve of 44100 points", () => {
    const curve = distortionCurve(50);
    expect(curve).toHaveLength(44100);
    expect(curve[0]).toBeCloseTo(-1, 6);
    expect(curve[44099]).toBeCloseTo(1, 6);
    expect(curve[100]).toBeCloseTo(-(curve[44099 - 100] ?? 0), 6);
    const justAboveZero = 22050 + 5;
    expect(curve[justAboveZero]).toBeCloseTo(Math.tanh((50 * (justAboveZero * 2)) / 44099 - 50), 5);
  });

  it("the bitcrusher quantises to steps of 2 / 2^bits over 65536 points", () => {
    const curve = bitcrusherCurve(2);
    expect(curve).toHaveLength(65536);
    expect(new Set(curve)).toEqual(new Set([-1, -0.5, 0, 0.5, 1]));
    expect(new Set(bitcrusherCurve(8)).size).toBe(257);
  });
});

describe("reverb impulse", () => {
  const rate = 8000;

  it("is silent for the pre-delay, then decays from loud to quiet", () => {
    const impulse = reverbImpulseChannel(rate, { seconds: 1, damping: 0, preDelay: 0.05 }, seeded());
    expect(impulse).toHaveLength(400 + 8000);
    expect(rms(impulse, 0, 400)).toBe(0);
    expect(rms(impulse, 8400 - 800, 8400)).toBeLessThan(rms(impulse, 400, 1200) * 0.05);
  });

  it("damping darkens the tail and is held to at most 0.99", () => {
    const plain = reverbImpulseChannel(rate, { seconds: 0.5, damping: 0, preDelay: 0 }, seeded());
    const damped = reverbImpulseChannel(rate, { seconds: 0.5, damping: 0.9, preDelay: 0 }, seeded());
    expect(roughness(damped) / rms(damped)).toBeLessThan(roughness(plain) / rms(plain));
    const excessive = reverbImpulseChannel(rate, { seconds: 0.5, damping: 5, preDelay: 0 }, seeded());
    expect(excessive.every(Number.isFinite)).toBe(true);
    expect(Math.max(...excessive.map(Math.abs))).toBeLessThan(1);
  });
});

it("sample and hold keeps every n-th sample, carrying its phase across blocks", () => {
  const state: HoldState = { countdown: 0, held: 0 };
  const first = new Float32Array(4);
  const second = new Float32Array(4);
  sampleAndHold(Float32Array.of(1, 2, 3, 4), first, 3, state);
  sampleAndHold(Float32Array.of(5, 6, 7, 8), second, 3, state);
  expect([...first, ...second]).toEqual([1, 1, 1, 4, 4, 4, 7, 7]);
});
