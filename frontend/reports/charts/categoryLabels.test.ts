import { describe, expect, it } from "vitest";
import { labelWidth, visibleLabels } from "./categoryLabels";

const row = (count: number, start: number, end: number) =>
  Array.from({ length: count }, (_, i) => ({
    text: `P${i + 1}`,
    position: count > 1 ? start + ((end - start) * i) / (count - 1) : (start + end) / 2,
  }));

/** True when no two shown labels come closer than the 5-pixel gap. */
function apart(labels: ReturnType<typeof row>, shown: number[]): boolean {
  return shown.every((index, k) => {
    const next = shown[k + 1];
    if (next === undefined) return true;
    const a = labels[index];
    const b = labels[next];
    if (!a || !b) return false;
    return a.position + labelWidth(a.text) / 2 + 5 <= b.position - labelWidth(b.text) / 2 + 0.001;
  });
}

describe("category labels", () => {
  it("shows every label when there is room", () => {
    const labels = row(12, 70, 480);
    expect(visibleLabels(labels, 45, 498, "preserveStartEnd")).toHaveLength(12);
    expect(visibleLabels(labels, 45, 498, "preserveEnd")).toHaveLength(12);
  });

  it("an end label overhanging the axis is kept where it is forced, dropped where it is not", () => {
    const labels = row(3, 45, 498);
    expect(visibleLabels(labels, 45, 498, "preserveStartEnd")).toEqual([0, 1, 2]);
    expect(visibleLabels(labels, 45, 498, "preserveEnd")).toEqual([1, 2]);
  });

  it("crowded: keeps the first and the last, thins the rest without overlaps", () => {
    const labels = row(200, 45, 498);
    const shown = visibleLabels(labels, 45, 498, "preserveStartEnd");
    expect(shown[0]).toBe(0);
    expect(shown.at(-1)).toBe(199);
    expect(shown.length).toBeLessThan(40);
    expect(apart(labels, shown)).toBe(true);
  });

  it("crowded, preserving the end only: the last label is kept", () => {
    const labels = row(200, 52, 498);
    const shown = visibleLabels(labels, 52, 498, "preserveEnd");
    expect(shown.at(-1)).toBe(199);
    expect(apart(labels, shown)).toBe(true);
  });

  it("a label too wide for the whole axis is left out", () => {
    expect(visibleLabels([{ text: "x".repeat(100), position: 50 }], 0, 100, "preserveStartEnd")).toEqual([]);
  });
});
