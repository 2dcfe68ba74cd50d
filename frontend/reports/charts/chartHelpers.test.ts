import { describe, expect, it } from "vitest";
import { chartRecords, domainPair } from "./chartInputs";
import { miniBarFractions } from "./miniBarsScale";
import { CHART_PALETTE, paletteAt } from "./palette";
import { stackSeries } from "./stackSeries";
import { treemapItems } from "./treemapItems";

describe("chart inputs", () => {
  it.each([[null], [undefined], ["text"], [42], [{ label: "a", value: 1 }]])(
    "%j counts as empty data",
    (data) => {
      expect(chartRecords(data)).toEqual([]);
    },
  );

  it("keeps only the records of a list", () => {
    expect(chartRecords([{ label: "a" }, null, 3, ["x"], { label: "b" }])).toEqual([
      { label: "a" },
      { label: "b" },
    ]);
  });

  it.each([
    ["auto", null],
    [
      [0, 50],
      [0, 50],
    ],
    [
      ["10", 20],
      [10, 20],
    ],
    [[0], null],
    [[0, "max"], null],
    [[0, 1, 2], null],
  ])("yDomain %j → %j", (input, pair) => {
    expect(domainPair(input)).toEqual(pair);
  });

  it("the palette repeats from the start after the sixth entry", () => {
    expect(paletteAt(6)).toBe(CHART_PALETTE[0]);
    expect(paletteAt(13)).toEqual({ fill: "#DBE9FE", stroke: "#4C8EF7" });
  });
});

describe("treemapItems", () => {
  it("names by name, else label, else position, and drops values of 0 or below after numbering", () => {
    const items = treemapItems([
      { name: "North", value: 120 },
      { label: "South", value: 0 },
      { value: 40 },
      { name: "", label: "East", value: "75" },
      { name: "West", value: -5 },
      { name: "Lost", value: "lots" },
    ]);
    expect(items.map(({ name, value }) => [name, value])).toEqual([
      ["North", 120],
      ["Item 3", 40],
      ["East", 75],
    ]);
  });

  it("colours by input position, so dropping an item does not shift the colours", () => {
    const items = treemapItems([{ value: 0 }, { value: 1 }, { value: 1 }]);
    expect(items.map((item) => item.fill)).toEqual([CHART_PALETTE[1]?.fill, CHART_PALETTE[2]?.fill]);
  });

  it("counts anything but a list as empty", () => {
    expect(treemapItems({ name: "x", value: 3 })).toEqual([]);
  });
});

describe("stackSeries", () => {
  it("rounds only the top of the last of three series", () => {
    const series = stackSeries(["open", { key: "late", label: "Late" }, { key: "done" }]);
    expect(series.map((s) => [s.key, s.label, s.radius])).toEqual([
      ["open", "open", [0, 0, 0, 0]],
      ["late", "Late", [0, 0, 0, 0]],
      ["done", "done", [4, 4, 0, 0]],
    ]);
    expect(series.map((s) => s.stroke)).toEqual(CHART_PALETTE.slice(0, 3).map((p) => p.stroke));
  });

  it("a single series is the top one, and unusable keys are skipped", () => {
    expect(stackSeries([null, 7, { label: "no key" }, "only"]).map((s) => [s.key, s.radius])).toEqual([
      ["only", [4, 4, 0, 0]],
    ]);
    expect(stackSeries("open")).toEqual([]);
  });
});

it.each([
  { case: "all zeros keep the maximum at 1 and draw empty tracks", bars: [0, 0, 0], fractions: [0, 0, 0] },
  { case: "tiny values stay tiny", bars: [0.5, 0.25], fractions: [0.5, 0.25] },
  { case: "the largest bar fills the row", bars: [2, 8, 4], fractions: [0.25, 1, 0.5] },
  { case: "negative and non-numeric bars are empty", bars: [-3, "x", null, 4], fractions: [0, 0, 0, 1] },
  { case: "a non-list is no bars", bars: "1,2", fractions: [] },
])("MiniBars: $case", ({ bars, fractions }) => {
  expect(miniBarFractions(bars)).toEqual(fractions);
});
