import { PolarAngleAxis, PolarGrid, PolarRadiusAxis, Radar, RadarChart, Tooltip } from "recharts";
import { ChartFrame } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";
import { chartRecords } from "./chartInputs";
import { primarySeriesProps } from "./chartParts";
import { AXIS_TEXT, GUIDE_LINE } from "./palette";

export interface RadarProfileChartProps {
  /** Records with `label` and `value`; anything but a list counts as empty. */
  data?: unknown;
  height?: number;
  valueLabel?: string;
}

const RADAR_MARGIN = { top: 12, right: 16, bottom: 8, left: 16 };

/** One `value` series around the categories, on polygon guides. */
export function RadarProfileChart({ data, height = 260, valueLabel = "Score" }: RadarProfileChartProps) {
  return (
    <ChartFrame height={height} evenPadding>
      <RadarChart
        responsive
        style={{ width: "100%", height: "100%" }}
        data={chartRecords(data)}
        margin={RADAR_MARGIN}
      >
        <PolarGrid gridType="polygon" stroke={GUIDE_LINE} />
        <PolarAngleAxis dataKey="label" tick={{ fontSize: 12, fill: AXIS_TEXT }} />
        <PolarRadiusAxis tick={false} axisLine={false} />
        <Tooltip content={(props) => <ChartTooltip {...props} valueLabel="Records" />} />
        <Radar {...primarySeriesProps} name={valueLabel} dataKey="value" strokeWidth={2.5} />
      </RadarChart>
    </ChartFrame>
  );
}
