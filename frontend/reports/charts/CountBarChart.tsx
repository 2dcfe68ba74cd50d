import { formatRoundedLocale } from "./axisFormats";
import { TargetLine } from "./CartesianAxes";
import { CartesianChart } from "./CartesianChart";
import { barsPath, type CartesianGeometry } from "./cartesianGeometry";
import { chartRecords, domainPair, finiteNumber, targetNumber } from "./chartInputs";
import { paletteAt } from "./palette";
import { valueAxis } from "./valueTicks";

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
const BAR_RADIUS = 4;

/** Counts per category as bars, with an optional dashed target line. */
export function CountBarChart({
  data,
  height = 220,
  yDomain = "auto",
  target,
  barKey = "value",
}: CountBarChartProps) {
  const records = chartRecords(data);
  const values = records.map((record) => finiteNumber(record[barKey]));
  const reference = targetNumber(target);
  const axis = valueAxis(domainPair(yDomain), [...values, reference]);

  const marks = (geometry: CartesianGeometry) => (
    <>
      <path
        className="ch-bars"
        d={barsPath(geometry, values, () => geometry.baseline, BAR_RADIUS)}
        fill={series.fill}
        stroke={series.stroke}
        strokeWidth={1}
      />
      {reference !== null && <TargetLine geometry={geometry} value={reference} dashes="6 6" />}
    </>
  );

  return (
    <CartesianChart
      height={height}
      title="Bar chart"
      records={records}
      scale="band"
      axis={axis}
      axisWidth={52}
      formatTick={formatRoundedLocale}
      marks={marks}
      tooltipSeries={[{ key: barKey, name: barKey, color: series.fill }]}
      tooltip={{ valueLabel: "Records" }}
    />
  );
}
