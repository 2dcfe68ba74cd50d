import { applySteps, holdAt } from "./automation";
import { type BuiltEffect, buildEffect } from "./effects";
import { envelopeShape, SILENCE_FLOOR, SOURCE_TAIL, type StopSchedule, stopSchedule } from "./envelope";
import { buildFilter } from "./filters";
import { chain, GraphScope } from "./graphScope";
import { filterVelocityFactor, layerPeak, stereoPosition } from "./levels";
import { connectLfos, filterTargets } from "./lfo";
import { asList, type Layer, type Patch, type PlayOptions, type SoundHandle, toLayeredPatch } from "./patch";
import { buildSource } from "./sources";

/** Play options with the volume already combined with the user's setting. */
export interface RenderOptions extends PlayOptions {
  volume: number;
}

interface PlayingLayer {
  stop(schedule: StopSchedule): void;
}

/**
 * Builds the patch's graph into `destination`, starting at `startTime` on the context's
 * clock. Every call builds its own nodes, so two quick plays overlap independently; the
 * nodes are disconnected once their sound (and any effect tail) is over.
 */
export function renderPatch(
  context: BaseAudioContext,
  destination: AudioNode,
  patch: Patch,
  startTime: number,
  options: RenderOptions,
): SoundHandle {
  const { layers, effects } = toLayeredPatch(patch);
  const patchEffects = effects.map((spec) => buildEffect(context, spec));
  const input = patchInput(patchEffects, destination);

  let running = layers.length;
  const onLayerDone = () => {
    running--;
    if (running === 0) afterTail(context, patchEffects, () => releaseAll(patchEffects));
  };
  const playing = layers.map((layer) => renderLayer(context, layer, input, startTime, options, onLayerDone));

  return {
    stop(fade) {
      const schedule = stopSchedule(context.currentTime, fade);
      for (const layer of playing) layer.stop(schedule);
    },
  };
}

function renderLayer(
  context: BaseAudioContext,
  layer: Layer,
  into: AudioNode,
  patchStart: number,
  options: RenderOptions,
  onDone: () => void,
): PlayingLayer {
  const scope = new GraphScope(context);
  const start = patchStart + (layer.delay ?? 0);
  const { steps, duration } = envelopeShape(
    layer.envelope,
    layerPeak(layer.gain, options.volume, options.velocity),
    start,
  );
  const envelope = scope.node(new GainNode(context, { gain: SILENCE_FLOOR }));
  applySteps(envelope.gain, steps);

  const source = buildSource(scope, layer.source, {
    start,
    duration,
    detune: options.detune ?? 0,
    playbackRate: options.playbackRate ?? 1,
  });
  const frequencyFactor = filterVelocityFactor(options.velocity);
  const filters = asList(layer.filter).map((spec) => buildFilter(scope, spec, start, frequencyFactor));
  chain(source.output, ...filters, envelope);

  const effects = asList(layer.effects).map((spec) => buildEffect(context, spec));
  let output = throughEffects(envelope, effects);
  let panner: StereoPannerNode | undefined;
  if (layer.panner) {
    output = chain(
      output,
      scope.node(
        new PannerNode(context, { panningModel: "HRTF", distanceModel: "inverse", ...layer.panner }),
      ),
    );
  } else {
    const position = stereoPosition(options.pan, layer.pan);
    if (position !== undefined) {
      panner = scope.node(new StereoPannerNode(context, { pan: position }));
      output = chain(output, panner);
    }
  }
  output.connect(into);

  connectLfos(
    scope,
    asList(layer.lfo),
    { ...source.params, gain: envelope.gain, pan: panner?.pan, ...filterTargets(filters[0]) },
    start,
    start + duration + SOURCE_TAIL,
  );

  source.main.onended = () => {
    afterTail(context, effects, () => {
      scope.release();
      releaseAll(effects);
      onDone();
    });
  };

  return {
    stop({ fall, sourcesStopAt }) {
      holdAt(envelope.gain, fall.time);
      applySteps(envelope.gain, [fall]);
      scope.stopSources(sourcesStopAt);
    },
  };
}

/** Feeds `from` through the effects in order and returns the last output. */
function throughEffects(from: AudioNode, effects: readonly BuiltEffect[]): AudioNode {
  let output = from;
  for (const effect of effects) {
    output.connect(effect.input);
    output = effect.output;
  }
  return output;
}

/** The node that layers feed: the patch's first effect, or the destination itself. */
function patchInput(effects: readonly BuiltEffect[], destination: AudioNode): AudioNode {
  const [first, ...rest] = effects;
  if (!first) return destination;
  throughEffects(first.output, rest).connect(destination);
  return first.input;
}

function releaseAll(effects: readonly BuiltEffect[]): void {
  for (const effect of effects) effect.release();
}

/** Runs `done` once the longest effect tail has rung out, measured on the audio clock. */
function afterTail(context: BaseAudioContext, effects: readonly BuiltEffect[], done: () => void): void {
  const tail = Math.max(0, ...effects.map((effect) => effect.tail));
  if (tail === 0) {
    done();
    return;
  }
  // A silent source keeps the audio clock's time, which also holds in offline rendering.
  const timer = new ConstantSourceNode(context, { offset: 0 });
  timer.connect(context.destination);
  timer.onended = () => {
    timer.disconnect();
    done();
  };
  timer.start();
  timer.stop(context.currentTime + tail);
}
