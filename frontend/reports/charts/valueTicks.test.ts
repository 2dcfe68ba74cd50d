import { describe, expect, it } from "vitest";
import { fixedDomainTicks, niceTicks, valueAxis } from "./valueTicks";

describe("value-axis ticks", () => {
  it.each([
    { case: "counts up to 58 with a target of 60", low: 0, high: 60, ticks: [0, 15, 30, 45, 60] },
    { case: "stacks up to 56 round up to 60", low: 0, high: 56, ticks: [0, 15, 30, 45, 60] },
    { case: "a top of 91 rounds up to 100", low: 0, high: 91, ticks: [0, 25, 50, 75, 100] },
    { case: "no spread gives whole numbers from 0", low: 0, high: 0, ticks: [0, 1, 2, 3, 4] },
    { case: "tiny values still step by whole numbers", low: 0, high: 0.5, ticks: [0, 1, 2, 3, 4] },
    { case: "large counts", low: 0, high: 182000, ticks: [0, 50000, 100000, 150000, 200000] },
  ])("niceTicks: $case", ({ low, high, ticks }) => {
    expect(niceTicks(low, high)).toEqual(ticks);
  });

  it("a range across 0 keeps 0 as a tick", () => {
    const ticks = niceTicks(-12, 30);
    expect(ticks).toContain(0);
    expect(ticks[0]).toBeLessThanOrEqual(-12);
    expect(ticks.at(-1)).toBeGreaterThanOrEqual(30);
  });

  it.each([
    { low: 85, high: 100, ticks: [85, 89, 93, 97, 100] },
    { low: 0, high: 100, ticks: [0, 25, 50, 75, 100] },
    { low: 10, high: 12, ticks: [10, 11, 12] },
    { low: 5, high: 5, ticks: [5] },
  ])("fixedDomainTicks $low–$high keeps both ends: $ticks", ({ low, high, ticks }) => {
    expect(fixedDomainTicks(low, high)).toEqual(ticks);
  });

  it("an automatic axis starts at 0 and ends on the tick above the largest value", () => {
    expect(valueAxis(null, [12, 58, 60]).domain).toEqual([0, 60]);
    expect(valueAxis(null, []).domain).toEqual([0, 4]);
  });

  it("a fixed domain stays unless a value lies outside it", () => {
    expect(valueAxis([0, 50], [10, 40]).domain).toEqual([0, 50]);
    expect(valueAxis([0, 50], [10, 80]).domain).toEqual([0, 80]);
    expect(valueAxis([50, 0], [10]).domain).toEqual([0, 50]);
  });
});
