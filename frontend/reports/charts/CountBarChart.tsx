import { Bar, BarChart, ReferenceLine, Tooltip, XAxis, YAxis } from "recharts";
import { categoryAxisProps, formatRoundedLocale, ValueTick, valueAxisProps } from "./axisTicks";
import { ChartFrame } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";
import { chartRecords, domainPair } from "./chartInputs";
import { cartesianChartProps, GuideLines } from "./chartParts";
import { CHART_INK, HOVER_BAND, paletteAt } from "./palette";

export interface CountBarChartProps {
  /** Records with `label` and the `barKey` value; anything but a list counts as empty. */
  data?: unknown;
  height?: number;
  /** "auto" or a pair of numbers. */
  yDomain?: unknown;
  target?: unknown;
  barKey?: string;
}

const series = paletteAt(0);

/** Counts per category as bars, with an optional dashed target line. */
export function CountBarChart({
  data,
  height = 220,
  yDomain = "auto",
  target,
  barKey = "value",
}: CountBarChartProps) {
  const targetValue = typeof target === "number" && Number.isFinite(target) ? target : null;
  return (
    <ChartFrame height={height}>
      <BarChart {...cartesianChartProps} data={chartRecords(data)}>
        <GuideLines />
        <XAxis {...categoryAxisProps} interval="preserveStartEnd" />
        <YAxis
          {...valueAxisProps}
          width={52}
          domain={domainPair(yDomain) ?? undefined}
          tick={<ValueTick format={formatRoundedLocale} />}
        />
        <Tooltip cursor={HOVER_BAND} content={(props) => <ChartTooltip {...props} valueLabel="Records" />} />
        {targetValue !== null && (
          <ReferenceLine y={targetValue} stroke={CHART_INK} strokeDasharray="6 6" ifOverflow="extendDomain" />
        )}
        <Bar
          dataKey={barKey}
          radius={[4, 4, 0, 0]}
          fill={series.fill}
          stroke={series.stroke}
          strokeWidth={1}
          isAnimationActive={false}
        />
      </BarChart>
    </ChartFrame>
  );
}
