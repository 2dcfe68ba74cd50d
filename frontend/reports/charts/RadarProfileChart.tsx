import { useMemo } from "react";
import { ChartFrame } from "./ChartFrame";
import { ChartSvg } from "./ChartSvg";
import type { Size } from "./cartesianGeometry";
import { type ChartRecord, categoryLabel, chartRecords, finiteNumber } from "./chartInputs";
import { useChartPointer } from "./chartPointer";
import { AXIS_TEXT, GUIDE_DASHES, GUIDE_LINE, paletteAt } from "./palette";
import {
  RADAR_LABEL_SIZE,
  radarCategoryAt,
  radarGeometry,
  radarLabel,
  visibleRadarLabels,
} from "./radarGeometry";
import { SeriesTooltip } from "./SeriesTooltip";

export interface RadarProfileChartProps {
  /** Records with `label` and `value`; anything but a list counts as empty. */
  data?: unknown;
  height?: number;
  valueLabel?: string;
}

const series = paletteAt(0);

/** One `value` series around the categories, on polygon guides. */
export function RadarProfileChart({ data, height = 260, valueLabel = "Score" }: RadarProfileChartProps) {
  const records = chartRecords(data);
  return (
    <ChartFrame height={height} evenPadding>
      {(size) => <RadarDrawing size={size} records={records} valueLabel={valueLabel} />}
    </ChartFrame>
  );
}

const polygon = (points: readonly (readonly [number, number])[]) =>
  points.length === 0 ? "" : `${points.map(([x, y], i) => `${i === 0 ? "M" : "L"}${x},${y}`).join("")}Z`;

function RadarDrawing({
  size,
  records,
  valueLabel,
}: {
  size: Size;
  records: ChartRecord[];
  valueLabel: string;
}) {
  const [pointer, pointerHandlers] = useChartPointer();
  const count = records.length;
  const drawing = useMemo(() => {
    const values = records.map((record) => Math.max(0, finiteNumber(record.value) ?? 0));
    const geometry = radarGeometry(size, count, values);
    const spokes = records
      .map((_, i) => `M${geometry.cx},${geometry.cy}L${geometry.at(i, 1).join(",")}`)
      .join("");
    const labels = records.map((_, i) => radarLabel(geometry, i));
    const texts = records.map(categoryLabel);
    const ring = (radius: number) =>
      polygon(records.map((_, i) => geometry.at(i, geometry.outer > 0 ? radius / geometry.outer : 0)));
    const shape = polygon(values.map((value, i) => geometry.at(i, value / geometry.maximum)));
    return {
      geometry,
      marks: (
        <>
          <g className="ch-guides" stroke={GUIDE_LINE} strokeDasharray={GUIDE_DASHES} fill="none">
            {geometry.rings.map((radius) => (
              <path key={radius} d={ring(radius)} />
            ))}
            <path d={spokes} />
          </g>
          <path
            className="ch-radar__shape"
            d={shape}
            stroke={series.stroke}
            strokeWidth={2.5}
            fill={series.fill}
            fillOpacity={0.15}
          />
          <g className="ch-axis ch-axis--angle" fill={AXIS_TEXT} fontSize={RADAR_LABEL_SIZE}>
            {visibleRadarLabels(labels, texts).map((i) => {
              const label = labels[i];
              return (
                label && (
                  <text
                    key={i}
                    className="ch-tick"
                    x={label.x}
                    y={label.y}
                    dy={`${label.dy}em`}
                    textAnchor={label.anchor}
                  >
                    {texts[i]}
                  </text>
                )
              );
            })}
          </g>
        </>
      ),
    };
  }, [size, records, count]);

  const active = pointer ? radarCategoryAt(drawing.geometry, count, pointer.x, pointer.y) : null;
  return (
    <>
      <ChartSvg size={size} label="Radar chart" pointerHandlers={pointerHandlers}>
        {drawing.marks}
      </ChartSvg>
      {pointer && active !== null && (
        <SeriesTooltip
          pointer={pointer}
          size={size}
          record={records[active]}
          series={[{ key: "value", name: valueLabel, color: series.stroke }]}
          look={{ valueLabel: "Records" }}
        />
      )}
    </>
  );
}
