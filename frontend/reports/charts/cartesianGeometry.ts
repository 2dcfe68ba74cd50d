import type { ValueAxis } from "./valueTicks";

// Where things go in the line and bar charts, in pixels of the drawing.

export interface Size {
  width: number;
  height: number;
}

export interface PlotBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

const MARGIN = { top: 12, right: 14, bottom: 8, left: 0 };
/** Room under the plot for the category labels. */
const CATEGORY_AXIS_HEIGHT = 30;
/** Share of a category's band left empty on each side of its bar. */
const BAR_GAP_SHARE = 0.1;

export type CategoryScale = "point" | "band";

export interface CartesianGeometry {
  plot: PlotBox;
  /** Centre of each category. */
  positions: number[];
  /** Width of each category's band (for points: the distance between neighbours). */
  band: number;
  /** The vertical position of a value. */
  y: (value: number) => number;
  /** Where bars and areas stand: at 0, or at the domain's end nearest to it. */
  baseline: number;
  axis: ValueAxis;
}

/**
 * The plot right of a value axis `axisWidth` wide, with `count` categories either as
 * points from edge to edge (line charts) or as equal bands (bar charts).
 */
export function cartesianGeometry(
  size: Size,
  axisWidth: number,
  count: number,
  scale: CategoryScale,
  axis: ValueAxis,
): CartesianGeometry {
  const plot: PlotBox = {
    left: MARGIN.left + axisWidth,
    top: MARGIN.top,
    right: size.width - MARGIN.right,
    bottom: size.height - MARGIN.bottom - CATEGORY_AXIS_HEIGHT,
  };
  const width = Math.max(0, plot.right - plot.left);
  let band: number;
  let first: number;
  if (scale === "band") {
    band = count > 0 ? width / count : width;
    first = plot.left + band / 2;
  } else {
    band = count > 1 ? width / (count - 1) : width;
    first = count > 1 ? plot.left : plot.left + width / 2;
  }
  const positions = Array.from({ length: count }, (_, i) => first + i * band);
  const [low, high] = axis.domain;
  const span = high - low;
  const y = (value: number) =>
    span === 0 ? plot.bottom : plot.bottom - ((value - low) / span) * (plot.bottom - plot.top);
  return { plot, positions, band, y, baseline: y(Math.min(high, Math.max(low, 0))), axis };
}

/** The category under a horizontal position in the plot, or null outside it. */
export function categoryAt(geometry: CartesianGeometry, x: number, scale: CategoryScale): number | null {
  const { plot, positions, band } = geometry;
  if (positions.length === 0 || x < plot.left || x > plot.right) return null;
  const offset = scale === "band" ? Math.floor((x - plot.left) / band) : Math.round((x - plot.left) / band);
  return Math.min(positions.length - 1, Math.max(0, positions.length === 1 ? 0 : offset));
}

/**
 * One bar from `top` to `bottom` (either may be the larger), with its upper corners
 * rounded by `radius` where the bar is big enough for it.
 */
function barPath(x: number, width: number, top: number, bottom: number, radius: number): string {
  const y = Math.min(top, bottom);
  const height = Math.abs(bottom - top);
  const r = Math.min(radius, width / 2, height / 2);
  if (r <= 0) return `M${x},${y}h${width}v${height}h${-width}Z`;
  const right = x + width;
  return `M${x},${y + r}A${r},${r},0,0,1,${x + r},${y}L${right - r},${y}A${r},${r},0,0,1,${right},${y + r}L${right},${y + height}L${x},${y + height}Z`;
}

/**
 * Every bar of a series as one outline: in each category's band, with a tenth of the band
 * free on either side and a whole number of pixels wide, from `bottomOf(index)` up to
 * its value. Categories without a value, or with an empty bar, get none. One element per
 * series instead of one per bar keeps charts with many categories quick to draw.
 */
export function barsPath(
  geometry: CartesianGeometry,
  values: readonly (number | null)[],
  bottomOf: (index: number) => number,
  radius: number,
): string {
  const { band, positions } = geometry;
  const free = band * BAR_GAP_SHARE;
  const exact = band - 2 * free;
  const width = exact > 1 ? Math.round(exact) : exact;
  let path = "";
  values.forEach((value, i) => {
    if (value === null) return;
    const top = geometry.y(value);
    const bottom = bottomOf(i);
    if (top === bottom) return;
    path += barPath((positions[i] ?? 0) - band / 2 + free, width, top, bottom, radius);
  });
  return path;
}
