import type { ReactElement } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { CountBarChart } from "../../reports/charts/CountBarChart";
import { ExposureTreemap } from "../../reports/charts/ExposureTreemap";
import { MiniBars } from "../../reports/charts/MiniBars";
import { RadarProfileChart } from "../../reports/charts/RadarProfileChart";
import { StackedBarChart } from "../../reports/charts/StackedBarChart";
import { TargetLineChart } from "../../reports/charts/TargetLineChart";
import { generatedSeries } from "./sampleData";

export type ChartKind = "line" | "radar" | "bar" | "stack" | "tree" | "minibars";

interface BenchCase {
  element: (points: number) => ReactElement;
  /** True once the chart's marks for `points` data points are all in the page. */
  drawn: (root: HTMLElement, points: number) => boolean;
}

const count = (root: HTMLElement, selector: string) => root.querySelectorAll(selector).length;
/** Bars of a series share one outline: one subpath per bar. */
const bars = (root: HTMLElement) =>
  [...root.querySelectorAll(".ch-bars")].reduce(
    (sum, path) => sum + (path.getAttribute("d")?.match(/M/g)?.length ?? 0),
    0,
  );

const cases: Record<ChartKind, BenchCase> = {
  line: {
    element: (n) => <TargetLineChart data={generatedSeries(n)} />,
    drawn: (root) => (root.querySelector(".ch-line__curve")?.getAttribute("d") ?? "").length > 0,
  },
  radar: {
    element: (n) => <RadarProfileChart data={generatedSeries(n)} />,
    drawn: (root) => (root.querySelector(".ch-radar__shape")?.getAttribute("d") ?? "").length > 0,
  },
  bar: {
    element: (n) => <CountBarChart data={generatedSeries(n)} />,
    drawn: (root, n) => bars(root) === n,
  },
  stack: {
    element: (n) => <StackedBarChart data={generatedSeries(n)} keys={["open", "done"]} />,
    drawn: (root, n) => bars(root) === 2 * n,
  },
  tree: {
    element: (n) => <ExposureTreemap data={generatedSeries(n)} />,
    drawn: (root, n) => count(root, ".ch-tile") === n,
  },
  minibars: {
    element: (n) => <MiniBars bars={generatedSeries(n).map((point) => point.value)} />,
    drawn: (root, n) => count(root, ".ch-minibars__fill") === n,
  },
};

function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

/**
 * Milliseconds from mounting a chart with `points` data points until all its marks are
 * in the page and laid out. Mounted synchronously, then checked after each task in case
 * the chart finishes in a later pass.
 */
export async function measureFirstDraw(kind: ChartKind, points: number): Promise<number> {
  const benchCase = cases[kind];
  const host = document.createElement("div");
  host.style.cssText = "position:absolute;left:0;top:0;width:560px;visibility:hidden";
  document.body.append(host);
  const root = createRoot(host);
  const start = performance.now();
  flushSync(() => root.render(benchCase.element(points)));
  while (!benchCase.drawn(host, points)) {
    if (performance.now() - start > 5000) throw new Error(`${kind} did not finish drawing`);
    await nextTask();
  }
  host.getBoundingClientRect();
  const elapsed = performance.now() - start;
  root.unmount();
  host.remove();
  return elapsed;
}

export const chartLab = { kinds: Object.keys(cases) as ChartKind[], measureFirstDraw };

declare global {
  interface Window {
    chartLab?: typeof chartLab;
  }
}
