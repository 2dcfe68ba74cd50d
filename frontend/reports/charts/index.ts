export { ChartTooltip, type ChartTooltipProps } from "./ChartTooltip";
export { CountBarChart, type CountBarChartProps } from "./CountBarChart";
export { ExposureTreemap, type ExposureTreemapProps } from "./ExposureTreemap";
export { MiniBars, type MiniBarsProps } from "./MiniBars";
export { CHART_PALETTE, type PaletteEntry, paletteAt } from "./palette";
export { RadarProfileChart, type RadarProfileChartProps } from "./RadarProfileChart";
export { reportCharts } from "./reportCharts";
export { StackedBarChart, type StackedBarChartProps } from "./StackedBarChart";
export { TargetLineChart, type TargetLineChartProps } from "./TargetLineChart";
