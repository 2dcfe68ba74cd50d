import { Area, AreaChart, ReferenceLine, Tooltip, XAxis, YAxis } from "recharts";
import { categoryAxisProps, formatRounded, ValueTick, valueAxisProps } from "./axisTicks";
import { ChartFrame } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";
import { chartRecords, domainPair } from "./chartInputs";
import { cartesianChartProps, GuideLines, primarySeriesProps } from "./chartParts";
import { CHART_INK } from "./palette";
import { targetLineDomain } from "./targetLineDomain";

export interface TargetLineChartProps {
  /** Records with `label` and `value`; anything but a list counts as empty. */
  data?: unknown;
  target?: unknown;
  /** "auto" or a pair of numbers. */
  yDomain?: unknown;
  height?: number;
}

/** An area over `value` with a horizontal line at the target. */
export function TargetLineChart({ data, target = 95, yDomain = "auto", height = 220 }: TargetLineChartProps) {
  const records = chartRecords(data);
  const targetValue = typeof target === "number" && Number.isFinite(target) ? target : null;
  const domain =
    domainPair(yDomain) ??
    targetLineDomain(
      records.map((record) => record.value),
      targetValue,
    );
  return (
    <ChartFrame height={height}>
      <AreaChart {...cartesianChartProps} data={records}>
        <GuideLines />
        <XAxis {...categoryAxisProps} interval="preserveStartEnd" />
        <YAxis
          {...valueAxisProps}
          width={45}
          domain={domain}
          // Without data recharts drops a fixed domain unless overflow is allowed; the
          // empty chart still shows its 0–100 scale.
          allowDataOverflow={records.length === 0}
          tick={<ValueTick format={formatRounded} />}
        />
        <Tooltip content={(props) => <ChartTooltip {...props} valueLabel="Records" />} />
        {targetValue !== null && (
          <ReferenceLine y={targetValue} stroke={CHART_INK} strokeWidth={1.5} ifOverflow="extendDomain" />
        )}
        <Area {...primarySeriesProps} type="linear" dataKey="value" strokeWidth={2} activeDot={false} />
      </AreaChart>
    </ChartFrame>
  );
}
