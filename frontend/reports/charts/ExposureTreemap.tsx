import { useMemo } from "react";
import { ChartFrame } from "./ChartFrame";
import { ChartSvg } from "./ChartSvg";
import { ChartTooltip } from "./ChartTooltip";
import type { Size } from "./cartesianGeometry";
import { TooltipLayer, useChartPointer } from "./chartPointer";
import { squarify } from "./squarify";
import { type TreemapItem, treemapItems } from "./treemapItems";

export interface ExposureTreemapProps {
  /** Records with `name` or `label`, and `value`; anything but a list counts as empty. */
  data?: unknown;
  height?: number;
}

const TILE_INSET = 3;
const NAME_OFFSET_X = 14;
const NAME_OFFSET_Y = 24;
/** A name is written only on tiles larger than this (inset size). */
const NAME_MIN_WIDTH = 100;
const NAME_MIN_HEIGHT = 36;

const formatDollars = (value: number) => `$${Math.round(value).toLocaleString()}`;

/** The exposure of each item as the area of its tile. */
export function ExposureTreemap({ data, height = 260 }: ExposureTreemapProps) {
  const items = treemapItems(data);
  return (
    <ChartFrame height={height} evenPadding>
      {(size) => <TreemapDrawing size={size} items={items} />}
    </ChartFrame>
  );
}

function TreemapDrawing({ size, items }: { size: Size; items: TreemapItem[] }) {
  const [pointer, pointerHandlers] = useChartPointer();
  const tiles = useMemo(
    () =>
      squarify(
        items.map((item) => item.value),
        { x: 0, y: 0, ...size },
      ),
    [items, size],
  );
  const marks = useMemo(
    () =>
      items.map((item, i) => {
        const tile = tiles[i];
        if (!tile) return null;
        const width = Math.max(0, tile.width - 2 * TILE_INSET);
        const height = Math.max(0, tile.height - 2 * TILE_INSET);
        const left = tile.x + TILE_INSET;
        const top = tile.y + TILE_INSET;
        return (
          // biome-ignore lint/suspicious/noArrayIndexKey: names may repeat; tiles keep their input order
          <g key={i}>
            <rect
              className="ch-tile"
              x={left}
              y={top}
              width={width}
              height={height}
              rx={8}
              ry={8}
              fill={item.fill}
            />
            {width > NAME_MIN_WIDTH && height > NAME_MIN_HEIGHT && (
              <text
                x={left + NAME_OFFSET_X}
                y={top + NAME_OFFSET_Y}
                fontSize={12}
                fontWeight={650}
                fill="rgba(0,0,0,0.70)"
              >
                {item.name}
              </text>
            )}
          </g>
        );
      }),
    [items, tiles],
  );

  const active = pointer
    ? tiles.findIndex(
        (tile) =>
          pointer.x >= tile.x &&
          pointer.x < tile.x + tile.width &&
          pointer.y >= tile.y &&
          pointer.y < tile.y + tile.height,
      )
    : -1;
  const item = items[active];
  return (
    <>
      <ChartSvg size={size} label="Treemap" pointerHandlers={pointerHandlers}>
        {marks}
      </ChartSvg>
      {pointer && item && (
        <TooltipLayer pointer={pointer} size={size}>
          <ChartTooltip
            active
            mode="node"
            payload={[{ name: item.name, value: item.value, payload: item }]}
            valueLabel="Exposure"
            formatValue={formatDollars}
          />
        </TooltipLayer>
      )}
    </>
  );
}
