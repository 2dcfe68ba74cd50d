import { formatRoundedLocale } from "./axisFormats";
import { CartesianChart } from "./CartesianChart";
import { barsPath, type CartesianGeometry } from "./cartesianGeometry";
import { chartRecords, domainPair } from "./chartInputs";
import { stackRanges, stackSeries } from "./stackSeries";
import { valueAxis } from "./valueTicks";

export interface StackedBarChartProps {
  /** Records with `label` and one value per key; anything but a list counts as empty. */
  data?: unknown;
  /** Texts, or records with `key` and `label`. */
  keys?: unknown;
  height?: number;
  /** "auto" or a pair of numbers. */
  yDomain?: unknown;
  /** Names the one stack every series joins; a single stack draws the same under any name. */
  stackId?: string;
}

/** One stacked bar series per key, with a tooltip listing every series. */
export function StackedBarChart({ data, keys, height = 240, yDomain = "auto" }: StackedBarChartProps) {
  const records = chartRecords(data);
  const series = stackSeries(keys);
  const ranges = stackRanges(records, series);
  const axis = valueAxis(domainPair(yDomain), ranges.flat(2));
  const tooltipSeries = series.map((s) => ({ key: s.key, name: s.label, color: s.fill }));

  const marks = (geometry: CartesianGeometry) =>
    series.map((s, seriesIndex) => {
      const pieces = ranges[seriesIndex] ?? [];
      return (
        <path
          key={s.key}
          className="ch-bars"
          d={barsPath(
            geometry,
            pieces.map(([, end]) => end),
            (i) => geometry.y(pieces[i]?.[0] ?? 0),
            s.radius[0],
          )}
          fill={s.fill}
          stroke={s.stroke}
          strokeWidth={1}
        />
      );
    });

  return (
    <CartesianChart
      height={height}
      title="Stacked bar chart"
      records={records}
      scale="band"
      axis={axis}
      axisWidth={52}
      valueLabels="plain"
      formatTick={formatRoundedLocale}
      labelInterval="preserveEnd"
      marks={marks}
      tooltipSeries={tooltipSeries}
      tooltip={{ mode: "multi", sort: "desc", showDot: true }}
    />
  );
}
