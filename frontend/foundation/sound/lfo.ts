import type { GraphScope } from "./graphScope";
import type { LfoSpec, LfoTarget } from "./patch";

/** The parameters of one layer that an LFO can move; absent ones do not exist in that layer. */
export type LfoTargets = Partial<Record<LfoTarget, AudioParam>>;

/** Starts each LFO whose target exists, adding its scaled output to that parameter. */
export function connectLfos(
  scope: GraphScope,
  specs: readonly LfoSpec[],
  targets: LfoTargets,
  start: number,
  stop: number,
): void {
  const { context } = scope;
  for (const spec of specs) {
    const target = targets[spec.target];
    if (!target) continue;
    const oscillator = scope.source(
      new OscillatorNode(context, { type: spec.type ?? "sine", frequency: spec.frequency }),
    );
    oscillator.connect(scope.node(new GainNode(context, { gain: spec.depth }))).connect(target);
    oscillator.start(start);
    oscillator.stop(stop);
  }
}

export function filterTargets(filter: AudioNode | undefined): LfoTargets {
  if (!(filter instanceof BiquadFilterNode)) return {};
  return {
    "filter.frequency": filter.frequency,
    "filter.detune": filter.detune,
    "filter.Q": filter.Q,
    "filter.gain": filter.gain,
  };
}
