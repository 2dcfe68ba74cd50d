import { describe, expect, it } from "vitest";
import { appSounds } from "./appSounds";
import { effectiveVolume, filterVelocityFactor, layerPeak, stereoPosition } from "./levels";

describe("layer peaks", () => {
  it("level 2 (volume 0.33) peaks the save chord's notes at 0.0594, 0.0528 and 0.0462", () => {
    const volume = effectiveVolume(undefined, 0.33);
    const peaks = appSounds.save.layers.map((layer) => layerPeak(layer.gain, volume, undefined));
    expect(peaks.map((peak) => peak.toFixed(4))).toEqual(["0.0594", "0.0528", "0.0462"]);
  });

  it.each([
    { gain: undefined, callVolume: undefined, setting: 1, velocity: undefined, peak: 0.5 },
    { gain: 0.2, callVolume: 0.5, setting: 0.66, velocity: undefined, peak: 0.066 },
    { gain: 0.2, callVolume: undefined, setting: 1, velocity: 0.25, peak: 0.05 },
    { gain: 0.2, callVolume: 2, setting: 0, velocity: 1, peak: 0 },
  ])("gain $gain × call $callVolume × setting $setting × velocity $velocity = $peak", (c) => {
    expect(layerPeak(c.gain, effectiveVolume(c.callVolume, c.setting), c.velocity)).toBeCloseTo(c.peak, 10);
  });
});

it.each([
  [undefined, 1],
  [1, 1],
  [0.5, 0.75],
  [0, 0.5],
])("velocity %s scales filter frequencies by %d", (velocity, factor) => {
  expect(filterVelocityFactor(velocity)).toBe(factor);
});

it.each([
  { call: undefined, layer: undefined, position: undefined },
  { call: undefined, layer: 0, position: undefined },
  { call: undefined, layer: -0.4, position: -0.4 },
  { call: 0.7, layer: -0.4, position: 0.7 },
  { call: 0, layer: -0.4, position: undefined },
])("pan: call $call over layer $layer gives $position", ({ call, layer, position }) => {
  expect(stereoPosition(call, layer)).toBe(position);
});
