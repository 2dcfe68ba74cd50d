import { CartesianGrid } from "recharts";
import { GUIDE_LINE, paletteAt } from "./palette";

const primary = paletteAt(0);

/** Props of the line and bar charts: filling their frame, with the shared margins. */
export const cartesianChartProps = {
  responsive: true,
  style: { width: "100%", height: "100%" },
  margin: { top: 12, right: 14, bottom: 8, left: 0 },
} as const;

/** The horizontal dashed guides of the line and bar charts. */
export function GuideLines() {
  return <CartesianGrid vertical={false} strokeDasharray="4 4" stroke={GUIDE_LINE} />;
}

/** The look of a single-series area or radar: palette 0, lightly filled, no dots. */
export const primarySeriesProps = {
  stroke: primary.stroke,
  fill: primary.fill,
  fillOpacity: 0.15,
  dot: false,
  isAnimationActive: false,
} as const;
