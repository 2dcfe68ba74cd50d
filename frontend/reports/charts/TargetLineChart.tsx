import { formatRounded } from "./axisFormats";
import { TargetLine } from "./CartesianAxes";
import { CartesianChart } from "./CartesianChart";
import type { CartesianGeometry } from "./cartesianGeometry";
import { chartRecords, domainPair, finiteNumber, targetNumber } from "./chartInputs";
import { linePaths } from "./linePaths";
import { paletteAt } from "./palette";
import { targetLineDomain } from "./targetLineDomain";
import { valueAxis } from "./valueTicks";

export interface TargetLineChartProps {
  /** Records with `label` and `value`; anything but a list counts as empty. */
  data?: unknown;
  target?: unknown;
  /** "auto" or a pair of numbers. */
  yDomain?: unknown;
  height?: number;
}

const series = paletteAt(0);
const SERIES = [{ key: "value", name: "value", color: series.stroke }];

/** An area over `value` with a horizontal line at the target. */
export function TargetLineChart({ data, target = 95, yDomain = "auto", height = 220 }: TargetLineChartProps) {
  const records = chartRecords(data);
  const values = records.map((record) => finiteNumber(record.value));
  const reference = targetNumber(target);
  const axis = valueAxis(domainPair(yDomain) ?? targetLineDomain(values, reference), [...values, reference]);

  const marks = (geometry: CartesianGeometry) => {
    const { curve, area } = linePaths(
      values.map((value, i) => (value === null ? null : [geometry.positions[i] ?? 0, geometry.y(value)])),
      geometry.baseline,
    );
    return (
      <>
        <path className="ch-line__area" d={area} fill={series.fill} fillOpacity={0.15} stroke="none" />
        <path className="ch-line__curve" d={curve} fill="none" stroke={series.stroke} strokeWidth={2} />
        {reference !== null && <TargetLine geometry={geometry} value={reference} width={1.5} />}
      </>
    );
  };

  return (
    <CartesianChart
      height={height}
      title="Line chart"
      records={records}
      scale="point"
      axis={axis}
      axisWidth={45}
      formatTick={formatRounded}
      marks={marks}
      tooltipSeries={SERIES}
      tooltip={{ valueLabel: "Records" }}
    />
  );
}
