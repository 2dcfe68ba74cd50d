import type { ComponentType } from "react";
import { CountBarChart } from "./CountBarChart";
import { ExposureTreemap } from "./ExposureTreemap";
import { MiniBars } from "./MiniBars";
import { RadarProfileChart } from "./RadarProfileChart";
import { StackedBarChart } from "./StackedBarChart";
import { TargetLineChart } from "./TargetLineChart";

/** The chart component for each chart type of a report's chart block; its `props` are the inputs. */
export const reportCharts: Record<string, ComponentType<Record<string, unknown>>> = {
  line: TargetLineChart,
  radar: RadarProfileChart,
  bar: CountBarChart,
  bar_os: MiniBars,
  stack: StackedBarChart,
  tree: ExposureTreemap,
};
