import { fireEvent, render } from "@testing-library/react";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { CountBarChart } from "./CountBarChart";
import { ExposureTreemap } from "./ExposureTreemap";
import { RadarProfileChart } from "./RadarProfileChart";
import { StackedBarChart } from "./StackedBarChart";
import { TargetLineChart } from "./TargetLineChart";

// jsdom lays nothing out, so the room inside a chart frame is given here: 512 pixels wide,
// as high as the frame less its border and spacing, like a 560-pixel card in the page.
const FRAME_WIDTH = 512;

function innerSize(element: HTMLElement, key: "width" | "height"): number {
  if (!element.classList.contains("ch-frame__inner")) return 0;
  if (key === "width") return FRAME_WIDTH;
  const frame = element.parentElement as HTMLElement;
  const even = frame.classList.contains("ch-frame--even");
  return Number.parseFloat(frame.style.height) - (even ? 24 : 22);
}

beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientWidth", {
    configurable: true,
    get(this: HTMLElement) {
      return innerSize(this, "width");
    },
  });
  Object.defineProperty(HTMLElement.prototype, "clientHeight", {
    configurable: true,
    get(this: HTMLElement) {
      return innerSize(this, "height");
    },
  });
});

afterAll(() => {
  Reflect.deleteProperty(HTMLElement.prototype, "clientWidth");
  Reflect.deleteProperty(HTMLElement.prototype, "clientHeight");
});

const texts = (root: Element, selector: string) =>
  [...root.querySelectorAll(selector)].map((node) => node.textContent);

const arcs = (path: Element) => path.getAttribute("d")?.match(/A/g)?.length ?? 0;

describe("guide lines", () => {
  const data = [
    { label: "a", value: 40, b: 2 },
    { label: "b", value: 70, b: 3 },
    { label: "c", value: 55, b: 1 },
  ];
  it.each([
    ["TargetLineChart", <TargetLineChart key="line" data={data} />],
    ["CountBarChart", <CountBarChart key="bar" data={data} />],
    ["StackedBarChart", <StackedBarChart key="stack" data={data} keys={["value", "b"]} />],
    ["RadarProfileChart", <RadarProfileChart key="radar" data={data} />],
  ])("%s draws them dashed and very light", (_, chart) => {
    const { container } = render(chart);
    const guides = container.querySelector(".ch-guides");
    expect(guides?.children.length).toBeGreaterThan(0);
    expect(guides?.getAttribute("stroke-dasharray")).toBe("4 4");
    expect(guides?.getAttribute("stroke")).toBe("#eceef1");
  });
});

describe("TargetLineChart", () => {
  it("96 and 97 against the target 95 get the axis 85 to 100 and the target line", () => {
    const data = [
      { label: "Mon", value: 96 },
      { label: "Tue", value: 97 },
    ];
    const { container } = render(<TargetLineChart data={data} />);
    expect(texts(container, ".ch-axis--value .ch-tick")).toEqual(["85", "89", "93", "97", "100"]);
    expect(texts(container, ".ch-axis--category .ch-tick")).toEqual(["Mon", "Tue"]);
    expect(container.querySelector(".ch-target")?.getAttribute("stroke-width")).toBe("1.5");
    expect(container.querySelector(".ch-line__curve")?.getAttribute("d")).toMatch(/^M45,.*L498,/);
  });

  it("without data or target shows 0 to 100 and no line", () => {
    const { container } = render(<TargetLineChart data="not a list" target={null} />);
    expect(texts(container, ".ch-axis--value .ch-tick")).toEqual(["0", "25", "50", "75", "100"]);
    expect(container.querySelector(".ch-target")).toBeNull();
    expect(container.querySelector(".ch-line__curve")?.getAttribute("d")).toBe("");
  });

  it("breaks the line where a value is missing", () => {
    const data = [{ value: 50 }, { value: 60 }, { value: null }, { value: 55 }, { value: 58 }];
    const { container } = render(<TargetLineChart data={data} />);
    expect(container.querySelector(".ch-line__curve")?.getAttribute("d")?.match(/M/g)).toHaveLength(2);
  });

  it("shows the hovered point's value as records", () => {
    const data = [
      { label: "W1", value: 91 },
      { label: "W2", value: 93 },
    ];
    const { container } = render(<TargetLineChart data={data} />);
    fireEvent.mouseMove(container.querySelector("svg") as SVGSVGElement, { clientX: 480, clientY: 80 });
    expect(container.querySelector(".ch-tip__title")?.textContent).toBe("W2");
    expect(container.querySelector(".ch-tip__line")?.textContent).toBe("93 Records");
    fireEvent.mouseLeave(container.querySelector("svg") as SVGSVGElement);
    expect(container.querySelector(".ch-tip")).toBeNull();
  });
});

describe("CountBarChart", () => {
  it("grows the axis to a target above every bar and dashes the target line", () => {
    const data = [
      { label: "Jan", value: 20 },
      { label: "Feb", value: 50 },
    ];
    const { container } = render(<CountBarChart data={data} target={200} />);
    expect(texts(container, ".ch-axis--value .ch-tick").at(-1)).toBe("200");
    const target = container.querySelector(".ch-target");
    expect(target?.getAttribute("stroke-dasharray")).toBe("6 6");
    expect(target?.getAttribute("y1")).toBe("12");
    const bars = container.querySelector(".ch-bars") as Element;
    expect(bars.getAttribute("d")?.match(/M/g)).toHaveLength(2);
    expect(arcs(bars)).toBe(4);
  });

  it("draws the barKey series and leaves out bars of 0", () => {
    const data = [
      { label: "a", count: 3 },
      { label: "b", count: 0 },
      { label: "c", count: 5 },
    ];
    const { container } = render(<CountBarChart data={data} barKey="count" />);
    expect(container.querySelector(".ch-bars")?.getAttribute("d")?.match(/M/g)).toHaveLength(2);
  });
});

describe("StackedBarChart", () => {
  const keys = [{ key: "open", label: "Open" }, { key: "late", label: "Late" }, "done"];
  const data = ["Jan", "Feb", "Mar", "Apr", "May", "Jun"].map((label, i) => ({
    label,
    open: [12, 9, 14, 8, 11, 7][i],
    late: [4, 6, 3, 5, 2, 4][i],
    done: [30, 34, 29, 41, 38, 45][i],
  }));

  it("rounds only the top of the third series and stacks the series in order", () => {
    const { container } = render(<StackedBarChart data={data} keys={keys} />);
    const series = [...container.querySelectorAll(".ch-bars")];
    expect(series.map(arcs)).toEqual([0, 0, 12]);
    expect(series.map((path) => path.getAttribute("fill"))).toEqual(["#DBFCE7", "#DBE9FE", "#FFECD5"]);
    expect(texts(container, ".ch-axis--value .ch-tick")).toEqual(["0", "15", "30", "45", "60"]);
  });

  it("lists every series of the hovered category, largest first, with dots", () => {
    const { container } = render(<StackedBarChart data={data} keys={keys} />);
    // Six bands across 52–498: the third (Mar) is centred near 238.
    fireEvent.mouseMove(container.querySelector("svg") as SVGSVGElement, { clientX: 238, clientY: 100 });
    expect(container.querySelector(".ch-tip__title")?.textContent).toBe("Mar");
    expect(texts(container, ".ch-tip__row")).toEqual(["done29", "Open14", "Late3"]);
    expect(container.querySelectorAll(".ch-tip__dot")).toHaveLength(3);
    expect(container.querySelector(".ch-cursor")?.getAttribute("width")).toBe(String(446 / 6));
  });
});

describe("ExposureTreemap", () => {
  const data = [
    { name: "Harbour depot", value: 182000 },
    { label: "Cold store", value: 0 },
    { value: 64000 },
    { name: "North yard", value: 121500 },
    { label: "Fleet", value: 88000 },
    { name: "Offices", value: 23000 },
    { name: "Retail", value: 47250 },
  ];

  it("draws a tile per item above 0 and names only the tiles with room for it", () => {
    const { container } = render(<ExposureTreemap data={data} />);
    expect(container.querySelectorAll(".ch-tile")).toHaveLength(6);
    expect(texts(container, "text")).toEqual(["Harbour depot", "Item 3", "North yard", "Fleet", "Retail"]);
    for (const tile of container.querySelectorAll(".ch-tile")) expect(tile.getAttribute("rx")).toBe("8");
  });

  it("shows the hovered item's exposure in dollars", () => {
    const { container } = render(<ExposureTreemap data={data} />);
    const name = [...container.querySelectorAll("text")].find((text) => text.textContent === "North yard");
    const x = Number(name?.getAttribute("x")) + 10;
    const y = Number(name?.getAttribute("y")) + 10;
    fireEvent.mouseMove(container.querySelector("svg") as SVGSVGElement, { clientX: x, clientY: y });
    expect(container.querySelector(".ch-tip__title")?.textContent).toBe("North yard");
    expect(container.querySelector(".ch-tip__line")?.textContent).toBe(
      `$${(121500).toLocaleString()} Exposure`,
    );
  });
});

describe("RadarProfileChart", () => {
  const profile = ["Safety", "Quality", "Speed", "Docs", "Training", "Audits"].map((label, i) => ({
    label,
    value: [86, 72, 64, 91, 58, 77][i],
  }));

  it("labels every category round from the top and names the series in the tooltip", () => {
    const { container } = render(<RadarProfileChart data={profile} />);
    expect(texts(container, ".ch-axis--angle .ch-tick")).toEqual(profile.map((p) => p.label));
    const [top] = container.querySelectorAll(".ch-axis--angle .ch-tick");
    expect(top?.getAttribute("text-anchor")).toBe("middle");
    fireEvent.mouseMove(container.querySelector("svg") as SVGSVGElement, { clientX: 256, clientY: 40 });
    expect(container.querySelector(".ch-tip__title")?.textContent).toBe("Safety");
    expect(container.querySelector(".ch-tip__line")?.textContent).toBe("86 Records");
  });

  it("a crowded radar shows only labels that keep clear of each other", () => {
    const crowded = Array.from({ length: 200 }, (_, i) => ({ label: `P${i + 1}`, value: i % 50 }));
    const { container } = render(<RadarProfileChart data={crowded} />);
    const shown = texts(container, ".ch-axis--angle .ch-tick");
    expect(shown[0]).toBe("P1");
    expect(shown.length).toBeGreaterThan(10);
    expect(shown.length).toBeLessThan(100);
  });
});
