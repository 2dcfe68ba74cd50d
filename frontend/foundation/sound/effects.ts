import { loadAudioBuffer, loadedAudioBuffer } from "./audioBufferCache";
import { buildBiquad } from "./filters";
import { chain, GraphScope } from "./graphScope";
import type {
  BitcrusherEffect,
  ChorusEffect,
  ConvolverEffect,
  DelayEffect,
  EffectSpec,
  FlangerEffect,
  PhaserEffect,
  ReverbEffect,
} from "./patch";
import { reverbImpulse } from "./reverbImpulse";
import { bitcrusherCurve, distortionCurve, type HoldState, sampleAndHold } from "./waveforms";

export interface BuiltEffect {
  input: AudioNode;
  output: AudioNode;
  /** How long the effect keeps sounding after its input has gone quiet, in seconds. */
  tail: number;
  release(): void;
}

interface EffectNodes {
  input: AudioNode;
  output: AudioNode;
  tail?: number;
}

const PHASER_FREQUENCIES = [200, 600, 1200, 2400, 4800, 8000];
/** Delay feedback loops are let ring until they are 60 dB down, at most this long. */
const LONGEST_ECHO_TAIL = 10;

export function buildEffect(context: BaseAudioContext, spec: EffectSpec): BuiltEffect {
  const scope = new GraphScope(context);
  const nodes = effectNodes(scope, spec);
  return { input: nodes.input, output: nodes.output, tail: nodes.tail ?? 0, release: () => scope.release() };
}

function effectNodes(scope: GraphScope, spec: EffectSpec): EffectNodes {
  const { context } = scope;
  switch (spec.type) {
    case "reverb":
      return wetDry(scope, spec.mix ?? 0.3, reverb(scope, spec));
    case "convolver":
      return wetDry(scope, spec.mix ?? 0.5, convolver(scope, spec));
    case "delay":
      return wetDry(scope, spec.mix ?? 0.3, echo(scope, spec));
    case "distortion": {
      const shaper = new WaveShaperNode(context, {
        curve: distortionCurve(spec.amount ?? 50),
        oversample: "4x",
      });
      return wetDry(scope, spec.mix ?? 0.5, single(scope.node(shaper)));
    }
    case "chorus":
      return wetDry(scope, spec.mix ?? 0.3, chorus(scope, spec));
    case "flanger":
      return wetDry(scope, spec.mix ?? 0.5, flanger(scope, spec));
    case "phaser":
      return wetDry(scope, spec.mix ?? 0.5, phaser(scope, spec));
    case "tremolo": {
      const depth = spec.depth ?? 0.5;
      const gain = scope.node(new GainNode(context, { gain: 1 - depth / 2 }));
      modulate(scope, spec.rate ?? 4, depth / 2, gain.gain);
      return single(gain);
    }
    case "vibrato": {
      const depth = spec.depth ?? 0.002;
      // Centred on `depth` so that the modulated delay never goes below zero.
      const delay = scope.node(new DelayNode(context, { delayTime: depth, maxDelayTime: 1 }));
      modulate(scope, spec.rate ?? 5, depth, delay.delayTime);
      return single(delay);
    }
    case "bitcrusher":
      return wetDry(scope, spec.mix ?? 1, bitcrusher(scope, spec));
    case "compressor":
      return single(
        scope.node(
          new DynamicsCompressorNode(context, {
            threshold: spec.threshold ?? -24,
            knee: spec.knee ?? 30,
            ratio: spec.ratio ?? 4,
            attack: spec.attack ?? 0.003,
            release: spec.release ?? 0.25,
          }),
        ),
      );
    case "eq": {
      if (spec.bands.length === 0) return single(scope.node(new GainNode(context)));
      const bands = spec.bands.map((band) =>
        buildBiquad(
          scope,
          { type: band.type, frequency: band.frequency, gain: band.gain, resonance: band.Q },
          0,
        ),
      );
      const [first, ...rest] = bands as [BiquadFilterNode, ...BiquadFilterNode[]];
      return { input: first, output: chain(first, ...rest) };
    }
    case "gain":
      return single(scope.node(new GainNode(context, { gain: spec.value })));
    case "pan":
      return single(scope.node(new StereoPannerNode(context, { pan: spec.value })));
  }
}

function single(node: AudioNode): EffectNodes {
  return { input: node, output: node };
}

/** The input goes dry (1 − mix) straight to the output and wet (mix) through the effect. */
function wetDry(scope: GraphScope, mix: number, effect: EffectNodes): EffectNodes {
  const { context } = scope;
  const input = scope.node(new GainNode(context));
  const output = scope.node(new GainNode(context));
  input.connect(scope.node(new GainNode(context, { gain: 1 - mix }))).connect(output);
  input.connect(scope.node(new GainNode(context, { gain: mix }))).connect(effect.input);
  effect.output.connect(output);
  return { input, output, tail: effect.tail };
}

/** A running sine (or other wave) at `rate` Hz, scaled by `depth`, added to `target`. */
function modulate(scope: GraphScope, rate: number, depth: number, ...targets: AudioParam[]): void {
  const { context } = scope;
  const oscillator = scope.source(new OscillatorNode(context, { type: "sine", frequency: rate }));
  const scale = scope.node(new GainNode(context, { gain: depth }));
  oscillator.connect(scale);
  for (const target of targets) scale.connect(target);
  oscillator.start();
}

function reverb(scope: GraphScope, spec: ReverbEffect): EffectNodes {
  const shape = {
    seconds: (spec.decay ?? 0.5) * (spec.roomSize ?? 1),
    damping: spec.damping ?? 0,
    preDelay: spec.preDelay ?? 0,
  };
  const node = scope.node(new ConvolverNode(scope.context, { buffer: reverbImpulse(scope.context, shape) }));
  return { input: node, output: node, tail: shape.preDelay + shape.seconds };
}

function convolver(scope: GraphScope, spec: ConvolverEffect): EffectNodes {
  const node = scope.node(new ConvolverNode(scope.context));
  const ready = spec.buffer ?? (spec.url ? loadedAudioBuffer(spec.url) : undefined);
  if (ready) {
    node.buffer = ready;
  } else if (spec.url) {
    const url = spec.url;
    loadAudioBuffer(scope.context, url)
      .then((buffer) => {
        node.buffer = buffer;
      })
      .catch((error: unknown) => console.error("[sound] impulse could not be loaded:", url, error));
  }
  return { input: node, output: node, tail: node.buffer?.duration ?? 0 };
}

function echo(scope: GraphScope, spec: DelayEffect): EffectNodes {
  const { context } = scope;
  const time = spec.time ?? 0.25;
  const feedback = spec.feedback ?? 0.3;
  const delay = scope.node(new DelayNode(context, { delayTime: time, maxDelayTime: Math.max(1, time) }));
  const loop = scope.node(new GainNode(context, { gain: feedback }));
  if (spec.feedbackFilter) chain(delay, buildBiquad(scope, spec.feedbackFilter, 0), loop, delay);
  else chain(delay, loop, delay);
  const repeats = feedback > 0 && feedback < 1 ? Math.log(0.001) / Math.log(feedback) : 1;
  return { input: delay, output: delay, tail: Math.min(time * (repeats + 1), LONGEST_ECHO_TAIL) };
}

function chorus(scope: GraphScope, spec: ChorusEffect): EffectNodes {
  const { context } = scope;
  const rate = spec.rate ?? 1.5;
  const depth = spec.depth ?? 0.003;
  const input = scope.node(new GainNode(context));
  const output = scope.node(new GainNode(context, { gain: 0.5 }));
  for (const [delayTime, voiceRate] of [
    [0.012, rate],
    [0.016, rate * 1.1],
  ] as const) {
    const voice = scope.node(new DelayNode(context, { delayTime, maxDelayTime: 0.1 }));
    modulate(scope, voiceRate, depth, voice.delayTime);
    chain(input, voice, output);
  }
  return { input, output, tail: 0.03 };
}

function flanger(scope: GraphScope, spec: FlangerEffect): EffectNodes {
  const { context } = scope;
  const delay = scope.node(new DelayNode(context, { delayTime: 0.005, maxDelayTime: 0.1 }));
  modulate(scope, spec.rate ?? 0.5, spec.depth ?? 0.002, delay.delayTime);
  chain(delay, scope.node(new GainNode(context, { gain: spec.feedback ?? 0.5 })), delay);
  return { input: delay, output: delay, tail: 0.1 };
}

function phaser(scope: GraphScope, spec: PhaserEffect): EffectNodes {
  const { context } = scope;
  const stages = Math.max(1, Math.round(spec.stages ?? 4));
  const filters = Array.from({ length: stages }, (_, i) =>
    scope.node(
      new BiquadFilterNode(context, {
        type: "allpass",
        frequency: PHASER_FREQUENCIES[i % PHASER_FREQUENCIES.length],
        Q: 0.5,
      }),
    ),
  );
  modulate(scope, spec.rate ?? 0.5, spec.depth ?? 1000, ...filters.map((filter) => filter.frequency));
  const [first, ...rest] = filters as [BiquadFilterNode, ...BiquadFilterNode[]];
  const last = chain(first, ...rest);
  chain(last, scope.node(new GainNode(context, { gain: spec.feedback ?? 0.5 })), first);
  return { input: first, output: last, tail: 0.1 };
}

/** Samples processed per callback of the sample-rate reducer. */
const REDUCER_BLOCK = 512;

function bitcrusher(scope: GraphScope, spec: BitcrusherEffect): EffectNodes {
  const { context } = scope;
  const shaper = scope.node(new WaveShaperNode(context, { curve: bitcrusherCurve(spec.bits ?? 8) }));
  const reduction = spec.sampleRateReduction ?? 1;
  if (reduction <= 1) return single(shaper);
  // Holding samples needs sample-level code; the script processor is the one such node
  // that can be created synchronously inside a play.
  const reducer = scope.node(context.createScriptProcessor(REDUCER_BLOCK, 2, 2));
  const states: HoldState[] = [
    { countdown: 0, held: 0 },
    { countdown: 0, held: 0 },
  ];
  reducer.onaudioprocess = (event) => {
    for (let channel = 0; channel < event.outputBuffer.numberOfChannels; channel++) {
      const state = states[channel];
      if (!state) continue;
      sampleAndHold(
        event.inputBuffer.getChannelData(channel),
        event.outputBuffer.getChannelData(channel),
        reduction,
        state,
      );
    }
  };
  shaper.connect(reducer);
  return { input: shaper, output: reducer };
}
