import { Bar, BarChart, Tooltip, XAxis, YAxis } from "recharts";
import { categoryAxisProps, formatRoundedLocale } from "./axisTicks";
import { ChartFrame } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";
import { chartRecords, domainPair } from "./chartInputs";
import { cartesianChartProps, GuideLines } from "./chartParts";
import { AXIS_TEXT, HOVER_BAND } from "./palette";
import { stackSeries } from "./stackSeries";

export interface StackedBarChartProps {
  /** Records with `label` and one value per key; anything but a list counts as empty. */
  data?: unknown;
  /** Texts, or records with `key` and `label`. */
  keys?: unknown;
  height?: number;
  /** "auto" or a pair of numbers. */
  yDomain?: unknown;
  stackId?: string;
}

/** One stacked bar series per key, with a tooltip listing every series. */
export function StackedBarChart({
  data,
  keys,
  height = 240,
  yDomain = "auto",
  stackId = "s1",
}: StackedBarChartProps) {
  return (
    <ChartFrame height={height}>
      <BarChart {...cartesianChartProps} data={chartRecords(data)}>
        <GuideLines />
        <XAxis {...categoryAxisProps} />
        <YAxis
          width={52}
          domain={domainPair(yDomain) ?? undefined}
          allowDecimals={false}
          tickLine={false}
          axisLine={false}
          tick={{ fill: AXIS_TEXT, fontSize: 10 }}
          tickFormatter={formatRoundedLocale}
        />
        <Tooltip
          cursor={HOVER_BAND}
          content={(props) => <ChartTooltip {...props} mode="multi" sort="desc" showDot />}
        />
        {stackSeries(keys).map((series) => (
          <Bar
            key={series.key}
            dataKey={series.key}
            name={series.label}
            stackId={stackId}
            fill={series.fill}
            stroke={series.stroke}
            strokeWidth={1}
            radius={series.radius}
            isAnimationActive={false}
          />
        ))}
      </BarChart>
    </ChartFrame>
  );
}
