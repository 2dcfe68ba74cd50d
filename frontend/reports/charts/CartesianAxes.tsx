import type { CartesianGeometry } from "./cartesianGeometry";
import { CATEGORY_FONT_SIZE, type LabelInterval, visibleLabels } from "./categoryLabels";
import { AXIS_TEXT, CHART_INK, GUIDE_DASHES, GUIDE_LINE } from "./palette";

/** The horizontal dashed guides, one at each value tick. */
export function GuideLines({ geometry }: { geometry: CartesianGeometry }) {
  const { plot, axis, y } = geometry;
  return (
    <g className="ch-guides" stroke={GUIDE_LINE} strokeDasharray={GUIDE_DASHES} fill="none">
      {axis.ticks.map((tick) => (
        <line key={tick} x1={plot.left} x2={plot.right} y1={y(tick)} y2={y(tick)} />
      ))}
    </g>
  );
}

/** "strong": right-aligned 6 pixels left of the plot, weight 500; "plain": ordinary grey text. */
export type ValueLabelStyle = "strong" | "plain";

const VALUE_LABEL_GAP: Record<ValueLabelStyle, number> = { strong: 6, plain: 8 };

export function ValueLabels({
  geometry,
  look,
  format,
}: {
  geometry: CartesianGeometry;
  look: ValueLabelStyle;
  format: (value: number) => string;
}) {
  const { plot, axis, y } = geometry;
  return (
    <g
      className="ch-axis ch-axis--value"
      fill={AXIS_TEXT}
      fontSize={10}
      fontWeight={look === "strong" ? 500 : undefined}
      textAnchor="end"
    >
      {axis.ticks.map((tick) => (
        <text key={tick} className="ch-tick" x={plot.left - VALUE_LABEL_GAP[look]} y={y(tick)} dy="0.355em">
          {format(tick)}
        </text>
      ))}
    </g>
  );
}

/** Label baseline below the axis. */
const CATEGORY_LABEL_OFFSET = 14;

/** The category labels that fit, centred 14 pixels below the axis. */
export function CategoryLabels({
  geometry,
  labels,
  interval,
}: {
  geometry: CartesianGeometry;
  labels: readonly string[];
  interval: LabelInterval;
}) {
  const { plot, positions } = geometry;
  const shown = visibleLabels(
    labels.map((text, i) => ({ text, position: positions[i] ?? 0 })),
    plot.left,
    plot.right,
    interval,
  );
  return (
    <g
      className="ch-axis ch-axis--category"
      fill={AXIS_TEXT}
      fontSize={CATEGORY_FONT_SIZE}
      textAnchor="middle"
    >
      {shown.map((i) => (
        <text key={i} className="ch-tick" x={positions[i]} y={plot.bottom} dy={CATEGORY_LABEL_OFFSET}>
          {labels[i]}
        </text>
      ))}
    </g>
  );
}

/** A horizontal reference line across the plot at `value`. */
export function TargetLine({
  geometry,
  value,
  width = 1,
  dashes,
}: {
  geometry: CartesianGeometry;
  value: number;
  width?: number;
  dashes?: string;
}) {
  const y = geometry.y(value);
  return (
    <line
      className="ch-target"
      x1={geometry.plot.left}
      x2={geometry.plot.right}
      y1={y}
      y2={y}
      stroke={CHART_INK}
      strokeWidth={width}
      strokeDasharray={dashes}
    />
  );
}
