// A type alias (not an interface) so that records built from it fit index-signature types.
export type PaletteEntry = {
  fill: string;
  stroke: string;
};

/** The series colours of every chart, used in this order and repeated after the sixth. */
export const CHART_PALETTE: readonly PaletteEntry[] = [
  { fill: "#DBFCE7", stroke: "#3BB273" },
  { fill: "#DBE9FE", stroke: "#4C8EF7" },
  { fill: "#FFECD5", stroke: "#EFAB6A" },
  { fill: "#FEF9C2", stroke: "#E5C63B" },
  { fill: "#F3E8FF", stroke: "#9A6FF2" },
  { fill: "#FDE6F4", stroke: "#E669A2" },
];

export function paletteAt(index: number): PaletteEntry {
  const length = CHART_PALETTE.length;
  return CHART_PALETTE[((index % length) + length) % length] as PaletteEntry;
}

/** Colours shared by the chart frames, axes and marks. */
export const CHART_INK = "#1F2222";
export const AXIS_TEXT = "#9ca3af";
export const GUIDE_LINE = "#eceef1";
/** Every chart's guide lines are dashed. */
export const GUIDE_DASHES = "4 4";
/** The band behind the hovered category of bar charts; a light touch, like the guides. */
export const HOVER_BAND = "rgba(31, 34, 34, 0.05)";
/** The vertical line through the hovered point of line charts. */
export const HOVER_LINE = "#cccccc";
