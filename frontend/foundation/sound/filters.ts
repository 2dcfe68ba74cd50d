import { applySteps } from "./automation";
import { filterEnvelopeSteps } from "./envelope";
import type { GraphScope } from "./graphScope";
import type { BiquadFilterSpec, FilterSpec } from "./patch";

/** BiquadFilterNode's own default frequency, used when a filter leaves it out. */
const DEFAULT_FILTER_FREQUENCY = 350;

/**
 * A biquad filter from its spec. `frequencyFactor` scales its frequency (and the peak of
 * its envelope) so that softer plays sound darker.
 */
export function buildBiquad(
  scope: GraphScope,
  spec: BiquadFilterSpec,
  start: number,
  frequencyFactor = 1,
): BiquadFilterNode {
  const base = (spec.frequency ?? DEFAULT_FILTER_FREQUENCY) * frequencyFactor;
  const filter = scope.node(
    new BiquadFilterNode(scope.context, {
      type: spec.type,
      frequency: base,
      Q: spec.resonance ?? 1,
      gain: spec.gain ?? 0,
    }),
  );
  if (spec.envelope) {
    const envelope = { ...spec.envelope, peak: spec.envelope.peak * frequencyFactor };
    applySteps(filter.frequency, filterEnvelopeSteps(base, envelope, start));
  }
  return filter;
}

export function buildFilter(
  scope: GraphScope,
  spec: FilterSpec,
  start: number,
  frequencyFactor: number,
): BiquadFilterNode | IIRFilterNode {
  if (spec.type === "iir") {
    return scope.node(
      new IIRFilterNode(scope.context, { feedforward: spec.feedforward, feedback: spec.feedback }),
    );
  }
  return buildBiquad(scope, spec, start, frequencyFactor);
}
