import { loadAudioBuffer, loadedAudioBuffer } from "./audioBufferCache";
import { applySteps } from "./automation";
import { frequencySteps, SOURCE_TAIL } from "./envelope";
import type { GraphScope } from "./graphScope";
import type {
  ConstantSource,
  NoiseSource,
  OscillatorSource,
  SampleSource,
  SoundSource,
  StreamSource,
  WavetableSource,
} from "./patch";
import { brownNoise, pinkNoise, whiteNoise } from "./waveforms";

export interface SourceTiming {
  start: number;
  /** The envelope's length; sources run SOURCE_TAIL longer. */
  duration: number;
  /** Cents added by the play call. */
  detune: number;
  /** Multiplier of sample sources' playback rate from the play call. */
  playbackRate: number;
}

export interface BuiltSource {
  output: AudioNode;
  /** Its end marks the end of the layer. */
  main: AudioScheduledSourceNode;
  params: { frequency?: AudioParam; detune?: AudioParam; playbackRate?: AudioParam };
}

export function buildSource(scope: GraphScope, spec: SoundSource, timing: SourceTiming): BuiltSource {
  switch (spec.type) {
    case "noise":
      return noise(scope, spec, timing);
    case "wavetable":
      return oscillator(scope, spec, timing);
    case "sample":
      return sample(scope, spec, timing);
    case "stream":
      return stream(scope, spec, timing);
    case "constant":
      return constant(scope, spec, timing);
    default:
      return oscillator(scope, spec, timing);
  }
}

function run(node: AudioScheduledSourceNode, timing: SourceTiming): void {
  node.start(timing.start);
  node.stop(timing.start + timing.duration + SOURCE_TAIL);
}

function periodicWave(context: BaseAudioContext, harmonics: number[]): PeriodicWave {
  // Index 0 is the constant term; a wave needs at least two coefficients.
  const imag = new Float32Array(Math.max(2, harmonics.length + 1));
  imag.set(harmonics, 1);
  return new PeriodicWave(context, { real: new Float32Array(imag.length), imag });
}

function oscillator(
  scope: GraphScope,
  spec: OscillatorSource | WavetableSource,
  timing: SourceTiming,
): BuiltSource {
  const { context } = scope;
  const detune = (spec.detune ?? 0) + timing.detune;
  const carrier = scope.source(
    spec.type === "wavetable"
      ? new OscillatorNode(context, { periodicWave: periodicWave(context, spec.harmonics), detune })
      : new OscillatorNode(context, { type: spec.type, detune }),
  );
  applySteps(carrier.frequency, frequencySteps(spec.frequency, timing.start, timing.duration));
  if (spec.fm) {
    const carrierStart = typeof spec.frequency === "number" ? spec.frequency : spec.frequency.start;
    const modulator = scope.source(
      new OscillatorNode(context, { type: "sine", frequency: carrierStart * spec.fm.ratio }),
    );
    const depth = scope.node(new GainNode(context, { gain: spec.fm.depth }));
    modulator.connect(depth).connect(carrier.frequency);
    run(modulator, timing);
  }
  run(carrier, timing);
  return { output: carrier, main: carrier, params: { frequency: carrier.frequency, detune: carrier.detune } };
}

const noiseFillers = { white: whiteNoise, pink: pinkNoise, brown: brownNoise };

function noise(scope: GraphScope, spec: NoiseSource, timing: SourceTiming): BuiltSource {
  const { context } = scope;
  // A fresh buffer per play, long enough for the envelope and the tail.
  const length = Math.ceil((timing.duration + SOURCE_TAIL) * context.sampleRate);
  const buffer = context.createBuffer(1, Math.max(1, length), context.sampleRate);
  noiseFillers[spec.color ?? "white"](buffer.getChannelData(0));
  const node = scope.source(new AudioBufferSourceNode(context, { buffer }));
  run(node, timing);
  return { output: node, main: node, params: {} };
}

function sample(scope: GraphScope, spec: SampleSource, timing: SourceTiming): BuiltSource {
  const { context } = scope;
  const node = scope.source(
    new AudioBufferSourceNode(context, {
      playbackRate: (spec.playbackRate ?? 1) * timing.playbackRate,
      detune: (spec.detune ?? 0) + timing.detune,
      loop: spec.loop ?? false,
      loopStart: spec.loopStart ?? 0,
      loopEnd: spec.loopEnd ?? 0,
    }),
  );
  const ready = spec.buffer ?? (spec.url ? loadedAudioBuffer(spec.url) : undefined);
  if (ready) {
    node.buffer = ready;
  } else if (spec.url) {
    // The first play of an address waits for its download; later plays find it cached.
    const url = spec.url;
    loadAudioBuffer(context, url)
      .then((buffer) => {
        node.buffer = buffer;
      })
      .catch((error: unknown) => console.error("[sound] sample could not be loaded:", url, error));
  }
  run(node, timing);
  return {
    output: node,
    main: node,
    params: { playbackRate: node.playbackRate, detune: node.detune },
  };
}

function stream(scope: GraphScope, spec: StreamSource, timing: SourceTiming): BuiltSource {
  const { context } = scope;
  if (!(context instanceof AudioContext)) throw new Error("a stream source needs a live audio context");
  const output = scope.node(new GainNode(context));
  scope.node(new MediaStreamAudioSourceNode(context, { mediaStream: spec.stream })).connect(output);
  // A stream never ends by itself: a silent clock marks the end of the layer.
  const clock = scope.source(new ConstantSourceNode(context, { offset: 0 }));
  clock.connect(output);
  run(clock, timing);
  return { output, main: clock, params: {} };
}

function constant(scope: GraphScope, spec: ConstantSource, timing: SourceTiming): BuiltSource {
  const node = scope.source(new ConstantSourceNode(scope.context, { offset: spec.offset ?? 1 }));
  run(node, timing);
  return { output: node, main: node, params: {} };
}
