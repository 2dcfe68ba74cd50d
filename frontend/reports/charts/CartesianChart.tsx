import { type ReactNode, useMemo } from "react";
import { CategoryLabels, GuideLines, type ValueLabelStyle, ValueLabels } from "./CartesianAxes";
import { ChartFrame } from "./ChartFrame";
import { ChartSvg } from "./ChartSvg";
import {
  type CartesianGeometry,
  type CategoryScale,
  cartesianGeometry,
  categoryAt,
  type Size,
} from "./cartesianGeometry";
import type { LabelInterval } from "./categoryLabels";
import { type ChartRecord, categoryLabel } from "./chartInputs";
import { useChartPointer } from "./chartPointer";
import { HOVER_BAND, HOVER_LINE } from "./palette";
import { SeriesTooltip, type SeriesTooltipLook } from "./SeriesTooltip";
import type { TooltipSeries } from "./tooltipEntries";
import type { ValueAxis } from "./valueTicks";

export interface CartesianChartProps {
  height: number;
  /** Names the chart for assistive technology. */
  title: string;
  /** One record per category, in order. */
  records: readonly ChartRecord[];
  /** Points from edge to edge (lines) or bands (bars). */
  scale: CategoryScale;
  axis: ValueAxis;
  axisWidth: number;
  valueLabels?: ValueLabelStyle;
  formatTick: (value: number) => string;
  labelInterval?: LabelInterval;
  /** The series and reference lines, drawn over the guides. */
  marks: (geometry: CartesianGeometry) => ReactNode;
  /** The series the tooltip lists for the hovered category, and how it shows them. */
  tooltipSeries: readonly TooltipSeries[];
  tooltip: SeriesTooltipLook;
}

/** The frame, guides, axes and hover of the line and bar charts around their marks. */
export function CartesianChart({ height, ...drawing }: CartesianChartProps) {
  return <ChartFrame height={height}>{(size) => <CartesianDrawing size={size} {...drawing} />}</ChartFrame>;
}

function CartesianDrawing({
  size,
  title,
  records,
  scale,
  axis,
  axisWidth,
  valueLabels = "strong",
  formatTick,
  labelInterval = "preserveStartEnd",
  marks,
  tooltipSeries,
  tooltip,
}: Omit<CartesianChartProps, "height"> & { size: Size }) {
  const [pointer, pointerHandlers] = useChartPointer();
  const labels = useMemo(() => records.map(categoryLabel), [records]);
  const geometry = useMemo(
    () => cartesianGeometry(size, axisWidth, labels.length, scale, axis),
    [size, axisWidth, labels.length, scale, axis],
  );
  // Hovering redraws only the cursor and the tooltip.
  const drawn = useMemo(() => marks(geometry), [marks, geometry]);
  const axes = useMemo(
    () => (
      <>
        <ValueLabels geometry={geometry} look={valueLabels} format={formatTick} />
        <CategoryLabels geometry={geometry} labels={labels} interval={labelInterval} />
      </>
    ),
    [geometry, valueLabels, formatTick, labels, labelInterval],
  );
  const { plot } = geometry;
  const inPlot = pointer !== null && pointer.y >= plot.top && pointer.y <= plot.bottom;
  const active = inPlot ? categoryAt(geometry, pointer.x, scale) : null;
  const centre = active === null ? 0 : (geometry.positions[active] ?? 0);

  return (
    <>
      <ChartSvg size={size} label={title} pointerHandlers={pointerHandlers}>
        <GuideLines geometry={geometry} />
        {active !== null &&
          (scale === "band" ? (
            <rect
              className="ch-cursor"
              x={centre - geometry.band / 2}
              y={plot.top}
              width={geometry.band}
              height={plot.bottom - plot.top}
              fill={HOVER_BAND}
            />
          ) : (
            <line
              className="ch-cursor"
              x1={centre}
              x2={centre}
              y1={plot.top}
              y2={plot.bottom}
              stroke={HOVER_LINE}
            />
          ))}
        {drawn}
        {axes}
      </ChartSvg>
      {pointer && active !== null && (
        <SeriesTooltip
          pointer={pointer}
          size={size}
          record={records[active]}
          series={tooltipSeries}
          look={tooltip}
        />
      )}
    </>
  );
}
