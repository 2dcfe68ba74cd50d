// The patch format: what a sound is made of. Patches are plain data so that the
// application's sounds, the gallery and tests can describe sounds without touching
// Web Audio; `renderPatch` turns one into a graph each time it plays.

export type OscillatorWave = "sine" | "triangle" | "square" | "sawtooth";

/** A fixed frequency in Hz, or an exponential sweep over the layer's duration. */
export type Frequency = number | { start: number; end: number };

/** A sine modulator at the carrier's starting frequency × `ratio`, adding ± `depth` Hz. */
export interface FrequencyModulation {
  ratio: number;
  depth: number;
}

export interface OscillatorSource {
  type: OscillatorWave;
  frequency: Frequency;
  detune?: number;
  fm?: FrequencyModulation;
}

export interface NoiseSource {
  type: "noise";
  color?: "white" | "pink" | "brown";
}

/** An oscillator whose waveform is the sum of sine partials 1, 2, 3 … with these amplitudes. */
export interface WavetableSource {
  type: "wavetable";
  harmonics: number[];
  frequency: Frequency;
  detune?: number;
  fm?: FrequencyModulation;
}

export interface SampleSource {
  type: "sample";
  buffer?: AudioBuffer;
  url?: string;
  playbackRate?: number;
  detune?: number;
  loop?: boolean;
  loopStart?: number;
  loopEnd?: number;
}

export interface StreamSource {
  type: "stream";
  stream: MediaStream;
}

export interface ConstantSource {
  type: "constant";
  offset?: number;
}

export type SoundSource =
  OscillatorSource | NoiseSource | WavetableSource | SampleSource | StreamSource | ConstantSource;

/** Seconds, seconds, level 0 to 1, seconds. */
export interface Envelope {
  attack?: number;
  decay?: number;
  sustain?: number;
  release?: number;
}

/** Moves the filter's frequency up to `peak` and back to its base frequency on each play. */
export interface FilterEnvelope {
  attack: number;
  peak: number;
  decay: number;
}

export interface BiquadFilterSpec {
  type: BiquadFilterType;
  frequency?: number;
  resonance?: number;
  gain?: number;
  envelope?: FilterEnvelope;
}

export interface IirFilterSpec {
  type: "iir";
  feedforward: number[];
  feedback: number[];
}

export type FilterSpec = BiquadFilterSpec | IirFilterSpec;

export type LfoTarget =
  | "frequency"
  | "detune"
  | "gain"
  | "pan"
  | "playbackRate"
  | "filter.frequency"
  | "filter.detune"
  | "filter.Q"
  | "filter.gain";

export interface LfoSpec {
  type?: OscillatorWave;
  frequency: number;
  depth: number;
  target: LfoTarget;
}

export interface ReverbEffect {
  type: "reverb";
  decay?: number;
  roomSize?: number;
  damping?: number;
  preDelay?: number;
  mix?: number;
}

export interface ConvolverEffect {
  type: "convolver";
  buffer?: AudioBuffer;
  url?: string;
  mix?: number;
}

export interface DelayEffect {
  type: "delay";
  time?: number;
  feedback?: number;
  feedbackFilter?: BiquadFilterSpec;
  mix?: number;
}

export interface DistortionEffect {
  type: "distortion";
  amount?: number;
  mix?: number;
}

export interface ChorusEffect {
  type: "chorus";
  rate?: number;
  depth?: number;
  mix?: number;
}

export interface FlangerEffect {
  type: "flanger";
  rate?: number;
  depth?: number;
  feedback?: number;
  mix?: number;
}

export interface PhaserEffect {
  type: "phaser";
  stages?: number;
  rate?: number;
  depth?: number;
  feedback?: number;
  mix?: number;
}

export interface TremoloEffect {
  type: "tremolo";
  rate?: number;
  depth?: number;
}

export interface VibratoEffect {
  type: "vibrato";
  rate?: number;
  depth?: number;
}

export interface BitcrusherEffect {
  type: "bitcrusher";
  bits?: number;
  sampleRateReduction?: number;
  mix?: number;
}

export interface CompressorEffect {
  type: "compressor";
  threshold?: number;
  knee?: number;
  ratio?: number;
  attack?: number;
  release?: number;
}

export interface EqBand {
  type: BiquadFilterType;
  frequency: number;
  gain?: number;
  Q?: number;
}

export interface EqEffect {
  type: "eq";
  bands: EqBand[];
}

export interface GainEffect {
  type: "gain";
  value: number;
}

export interface PanEffect {
  type: "pan";
  value: number;
}

export type EffectSpec =
  | ReverbEffect
  | ConvolverEffect
  | DelayEffect
  | DistortionEffect
  | ChorusEffect
  | FlangerEffect
  | PhaserEffect
  | TremoloEffect
  | VibratoEffect
  | BitcrusherEffect
  | CompressorEffect
  | EqEffect
  | GainEffect
  | PanEffect;

export interface Layer {
  source: SoundSource;
  envelope?: Envelope;
  /** Peak level of the layer. */
  gain?: number;
  /** Start offset in seconds from the patch's start. */
  delay?: number;
  filter?: FilterSpec | FilterSpec[];
  effects?: EffectSpec[];
  /** Stereo position −1 to 1. */
  pan?: number;
  /** Three-dimensional placement; replaces `pan` when given. */
  panner?: PannerOptions;
  lfo?: LfoSpec | LfoSpec[];
}

export interface LayeredPatch {
  layers: Layer[];
  /** Applied in order to the mix of all layers. */
  effects?: EffectSpec[];
}

export type Patch = Layer | LayeredPatch;

/** Per-call adjustments of a play. */
export interface PlayOptions {
  volume?: number;
  velocity?: number;
  detune?: number;
  playbackRate?: number;
  pan?: number;
}

export interface SoundHandle {
  /** Fades every layer out over `fade` seconds (default 0.015) and then stops it. */
  stop(fade?: number): void;
}

export function isLayeredPatch(patch: Patch): patch is LayeredPatch {
  return Array.isArray((patch as LayeredPatch).layers);
}

/** A single layer is a patch of that one layer with no patch effects. */
export function toLayeredPatch(patch: Patch): Required<LayeredPatch> {
  if (isLayeredPatch(patch)) return { layers: patch.layers, effects: patch.effects ?? [] };
  return { layers: [patch], effects: [] };
}

export function asList<T>(value: T | T[] | undefined): T[] {
  if (value === undefined) return [];
  return Array.isArray(value) ? value : [value];
}
