// Level arithmetic of a play: how loud each layer peaks and how dark its filters get.

/** The call's volume multiplier applied to the user's volume setting. */
export function effectiveVolume(callVolume: number | undefined, settingVolume: number): number {
  return (callVolume ?? 1) * settingVolume;
}

/** Peak gain of a layer: its own gain × the effective volume × the play's velocity. */
export function layerPeak(
  layerGain: number | undefined,
  volume: number,
  velocity: number | undefined,
): number {
  return (layerGain ?? 0.5) * volume * (velocity ?? 1);
}

/** Softer plays sound darker: filter frequencies scale with velocity below 1. */
export function filterVelocityFactor(velocity: number | undefined): number {
  const v = velocity ?? 1;
  return v < 1 ? 0.5 + 0.5 * v : 1;
}

/** The stereo position of a layer; undefined means no stereo panner is needed. */
export function stereoPosition(
  callPan: number | undefined,
  layerPan: number | undefined,
): number | undefined {
  const position = callPan ?? layerPan;
  return position === undefined || position === 0 ? undefined : position;
}
