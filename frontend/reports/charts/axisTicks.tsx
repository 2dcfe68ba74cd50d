import { AXIS_TEXT } from "./palette";

// Custom axis labels. The axes are drawn with tick size and margin 0, so (x, y) is the
// point on the axis itself and the labels place themselves from there.

interface TickProps {
  x?: number | string;
  y?: number | string;
  payload?: { value?: unknown };
}

const CATEGORY_LABEL_OFFSET = 14;
const VALUE_LABEL_GAP = 6;

/** A category label centred 14 pixels below the axis. */
export function CategoryTick({ x, y, payload }: TickProps) {
  return (
    <text
      x={x}
      y={y}
      dy={CATEGORY_LABEL_OFFSET}
      textAnchor="middle"
      fill={AXIS_TEXT}
      fontSize={10}
      className="ch-tick"
    >
      {String(payload?.value ?? "")}
    </text>
  );
}

interface ValueTickProps extends TickProps {
  format: (value: number) => string;
}

/** A value-axis label: right-aligned 6 pixels left of the axis, weight 500. */
export function ValueTick({ x, y, payload, format }: ValueTickProps) {
  return (
    <text
      x={Number(x) - VALUE_LABEL_GAP}
      y={y}
      dy="0.355em"
      textAnchor="end"
      fill={AXIS_TEXT}
      fontSize={10}
      fontWeight={500}
      className="ch-tick"
    >
      {format(Number(payload?.value))}
    </text>
  );
}

export const formatRounded = (value: number) => String(Math.round(value));
export const formatRoundedLocale = (value: number) => Math.round(value).toLocaleString();

/** Shared settings of the category axis of line and bar charts. */
export const categoryAxisProps = {
  dataKey: "label",
  tickLine: false,
  axisLine: false,
  tickSize: 0,
  tickMargin: 0,
  tick: CategoryTick,
} as const;

/** Shared settings of value axes with custom labels. */
export const valueAxisProps = {
  tickLine: false,
  axisLine: false,
  tickSize: 0,
  tickMargin: 0,
  allowDecimals: false,
  tickCount: 5,
} as const;
