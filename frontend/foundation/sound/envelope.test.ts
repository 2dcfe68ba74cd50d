import { describe, expect, it } from "vitest";
import {
  DEFAULT_DECAY,
  envelopeShape,
  filterEnvelopeSteps,
  frequencySteps,
  SILENCE_FLOOR,
  stopSchedule,
} from "./envelope";

describe("envelopeShape", () => {
  it.each([
    {
      name: "no envelope: jump to the peak, fall with 0.15 s, last 0.5 s",
      envelope: undefined,
      peak: 0.2,
      steps: [
        { kind: "set", value: 0.2, time: 1 },
        { kind: "target", value: SILENCE_FLOOR, time: 1, timeConstant: 0.15 },
      ],
      duration: 0.5,
    },
    {
      name: "attack ramps linearly, sustain 0 falls from the attack's end",
      envelope: { attack: 0.003, decay: 0.08, sustain: 0, release: 0.025 },
      peak: 0.1,
      steps: [
        { kind: "set", value: SILENCE_FLOOR, time: 1 },
        { kind: "linear", value: 0.1, time: 1.003 },
        { kind: "target", value: SILENCE_FLOOR, time: 1.003, timeConstant: 0.08 / 3 },
      ],
      duration: 0.108,
    },
    {
      name: "attack 0 jumps to the peak at the start",
      envelope: { attack: 0, decay: 0.12, sustain: 0, release: 0.04 },
      peak: 0.0594,
      steps: [
        { kind: "set", value: SILENCE_FLOOR, time: 1 },
        { kind: "set", value: 0.0594, time: 1 },
        { kind: "target", value: SILENCE_FLOOR, time: 1, timeConstant: 0.04 },
      ],
      duration: 0.16,
    },
    {
      name: "sustain holds a fraction of the peak, then release falls after the decay",
      envelope: { attack: 0.01, decay: 0.09, sustain: 0.5, release: 0.3 },
      peak: 0.4,
      steps: [
        { kind: "set", value: SILENCE_FLOOR, time: 1 },
        { kind: "linear", value: 0.4, time: 1.01 },
        { kind: "target", value: 0.2, time: 1.01, timeConstant: 0.03 },
        { kind: "target", value: SILENCE_FLOOR, time: 1.1, timeConstant: 0.1 },
      ],
      duration: 0.4,
    },
    {
      name: "sustain without release stays, missing decay takes the default",
      envelope: { sustain: 0.5 },
      peak: 0.4,
      steps: [
        { kind: "set", value: SILENCE_FLOOR, time: 1 },
        { kind: "set", value: 0.4, time: 1 },
        { kind: "target", value: 0.2, time: 1, timeConstant: DEFAULT_DECAY / 3 },
      ],
      duration: DEFAULT_DECAY,
    },
    {
      name: "a silent play and a tiny sustain stay at the floor, never 0",
      envelope: { attack: 0, decay: 0.1, sustain: 0.5 },
      peak: 0,
      steps: [
        { kind: "set", value: SILENCE_FLOOR, time: 1 },
        { kind: "set", value: SILENCE_FLOOR, time: 1 },
        { kind: "target", value: SILENCE_FLOOR, time: 1, timeConstant: 0.1 / 3 },
      ],
      duration: 0.1,
    },
  ])("$name", ({ envelope, peak, steps, duration }) => {
    const shape = envelopeShape(envelope, peak, 1);
    expect(shape.duration).toBeCloseTo(duration, 10);
    expect(shape.steps).toHaveLength(steps.length);
    shape.steps.forEach((step, i) => {
      const expected = steps[i] as (typeof shape.steps)[number];
      expect(step.kind).toBe(expected.kind);
      expect(step.value).toBeCloseTo(expected.value, 10);
      expect(step.time).toBeCloseTo(expected.time, 10);
      if (step.kind === "target" && expected.kind === "target") {
        expect(step.timeConstant).toBeCloseTo(expected.timeConstant, 10);
      }
    });
  });
});

describe("frequencySteps", () => {
  it("holds a fixed frequency", () => {
    expect(frequencySteps(440, 2, 0.5)).toEqual([{ kind: "set", value: 440, time: 2 }]);
  });

  it.each([
    [900, 900],
    [0, 1],
    [-20, 1],
  ])("sweeps exponentially to end %d as %d Hz by the end of the layer", (end, reached) => {
    expect(frequencySteps({ start: 500, end }, 2, 0.5)).toEqual([
      { kind: "set", value: 500, time: 2 },
      { kind: "exponential", value: reached, time: 2.5 },
    ]);
  });
});

it("filter envelope rises linearly to its peak and returns exponentially within the decay", () => {
  expect(filterEnvelopeSteps(800, { attack: 0.01, peak: 4000, decay: 0.2 }, 1)).toEqual([
    { kind: "set", value: 800, time: 1 },
    { kind: "linear", value: 4000, time: 1.01 },
    { kind: "exponential", value: 800, time: 1.21 },
  ]);
});

describe("stopSchedule", () => {
  it("falls to the floor with fade / 3 and stops the sources 0.05 s after the fade", () => {
    const { fall, sourcesStopAt } = stopSchedule(3, 0.3);
    expect(fall).toEqual({
      kind: "target",
      value: SILENCE_FLOOR,
      time: 3,
      timeConstant: expect.closeTo(0.1, 10),
    });
    expect(sourcesStopAt).toBeCloseTo(3.35, 10);
  });

  it("fades over 0.015 s by default", () => {
    const { fall, sourcesStopAt } = stopSchedule(1);
    expect(fall.kind === "target" && fall.timeConstant).toBeCloseTo(0.005, 10);
    expect(sourcesStopAt).toBeCloseTo(1.065, 10);
  });
});
