import type { Patch } from "../../foundation/sound/patch";

/**
 * Patches that use the rest of the patch format (the application's sounds use only FM
 * sines), so that a person can hear each source, filter and effect kind at least once.
 */
export const showcasePatches: Record<string, Patch> = {
  "pink noise through a swept band-pass": {
    source: { type: "noise", color: "pink" },
    envelope: { attack: 0.01, decay: 0.3, sustain: 0 },
    gain: 0.3,
    filter: {
      type: "bandpass",
      frequency: 600,
      resonance: 4,
      envelope: { attack: 0.05, peak: 3000, decay: 0.2 },
    },
  },
  "brown noise with reverb": {
    layers: [{ source: { type: "noise", color: "brown" }, envelope: { decay: 0.2 }, gain: 0.4 }],
    effects: [{ type: "reverb", decay: 1.2, damping: 0.4, preDelay: 0.02 }],
  },
  "white noise, bit-crushed": {
    source: { type: "noise" },
    envelope: { decay: 0.25 },
    gain: 0.5,
    effects: [{ type: "bitcrusher", bits: 4, sampleRateReduction: 8 }],
  },
  "wavetable organ with chorus and tremolo": {
    source: { type: "wavetable", harmonics: [1, 0.5, 0.3, 0.2], frequency: 330 },
    envelope: { attack: 0.02, decay: 0.2, sustain: 0.6, release: 0.3 },
    gain: 0.25,
    effects: [{ type: "chorus" }, { type: "tremolo", rate: 6 }],
  },
  "square with vibrato LFO, panned left": {
    source: { type: "square", frequency: 440 },
    envelope: { decay: 0.4, sustain: 0.3, release: 0.2 },
    gain: 0.08,
    pan: -0.7,
    filter: { type: "lowpass", frequency: 1800 },
    lfo: [
      { frequency: 6, depth: 20, target: "detune" },
      { frequency: 3, depth: 0.5, target: "pan" },
    ],
  },
  "sawtooth through phaser, flanger and distortion": {
    layers: [
      {
        source: { type: "sawtooth", frequency: { start: 110, end: 220 } },
        envelope: { decay: 0.6 },
        gain: 0.1,
        effects: [{ type: "phaser" }, { type: "flanger" }],
      },
    ],
    effects: [{ type: "distortion", amount: 5, mix: 0.3 }, { type: "compressor" }],
  },
  "echoes with a darkening feedback": {
    layers: [{ source: { type: "triangle", frequency: 660 }, envelope: { decay: 0.08 }, gain: 0.3 }],
    effects: [
      { type: "delay", time: 0.12, feedback: 0.5, feedbackFilter: { type: "lowpass", frequency: 1200 } },
    ],
  },
  "constant source through an IIR filter, EQ, gain and pan": {
    source: { type: "constant" },
    envelope: { attack: 0.005, decay: 0.1 },
    gain: 0.2,
    // A one-pole low-pass: the level glides instead of clicking.
    filter: [{ type: "iir", feedforward: [0.1], feedback: [1, -0.9] }],
    effects: [
      { type: "eq", bands: [{ type: "peaking", frequency: 800, gain: 6 }] },
      { type: "eq", bands: [] },
      { type: "gain", value: 0.8 },
      { type: "pan", value: 0.5 },
    ],
  },
  "sine in 3-D space": {
    source: { type: "sine", frequency: 520 },
    envelope: { decay: 0.3 },
    gain: 0.3,
    panner: { positionX: 2, positionZ: -1 },
  },
};
