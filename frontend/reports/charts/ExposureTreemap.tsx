import { Tooltip, Treemap } from "recharts";
import { ChartFrame } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";
import { treemapItems } from "./treemapItems";

export interface ExposureTreemapProps {
  /** Records with `name` or `label`, and `value`; anything but a list counts as empty. */
  data?: unknown;
  height?: number;
}

const TILE_INSET = 3;
const NAME_OFFSET_X = 14;
const NAME_OFFSET_Y = 24;

interface TileProps {
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  depth?: number;
  name?: unknown;
  fill?: unknown;
}

/** A tile inset 3 pixels with rounded corners; the name only where it fits. */
function ExposureTile({ x = 0, y = 0, width = 0, height = 0, depth, name, fill }: TileProps) {
  // The root spans the whole chart and is not a tile of its own.
  if (depth !== 1) return <g />;
  const insetWidth = Math.max(0, width - 2 * TILE_INSET);
  const insetHeight = Math.max(0, height - 2 * TILE_INSET);
  const left = x + TILE_INSET;
  const top = y + TILE_INSET;
  return (
    <g>
      <rect
        x={left}
        y={top}
        width={insetWidth}
        height={insetHeight}
        rx={8}
        ry={8}
        fill={typeof fill === "string" ? fill : undefined}
        stroke="none"
      />
      {insetWidth > 100 && insetHeight > 36 && (
        <text
          x={left + NAME_OFFSET_X}
          y={top + NAME_OFFSET_Y}
          fontSize={12}
          fontWeight={650}
          fill="rgba(0,0,0,0.70)"
          stroke="none"
        >
          {String(name)}
        </text>
      )}
    </g>
  );
}

const formatDollars = (value: number) => `$${Math.round(value).toLocaleString()}`;

/** The exposure of each item as the area of its tile. */
export function ExposureTreemap({ data, height = 260 }: ExposureTreemapProps) {
  return (
    <ChartFrame height={height} evenPadding>
      <Treemap
        width="100%"
        height="100%"
        data={treemapItems(data)}
        dataKey="value"
        nameKey="name"
        content={(props) => <ExposureTile {...props} />}
        isAnimationActive={false}
      >
        <Tooltip
          content={(props) => (
            <ChartTooltip {...props} mode="node" valueLabel="Exposure" formatValue={formatDollars} />
          )}
        />
      </Treemap>
    </ChartFrame>
  );
}
