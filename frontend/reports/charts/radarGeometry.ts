import type { Size } from "./cartesianGeometry";
import { labelWidth } from "./categoryLabels";
import { niceTicks } from "./valueTicks";

// The radar's layout: categories clockwise from the top, values out from the centre.

const MARGIN = { top: 12, right: 16, bottom: 8, left: 16 };
/** Share of the room inside the margins that the outermost ring spans. */
const OUTER_SHARE = 0.8;
/** Labels sit this far outside the outermost ring. */
const LABEL_DISTANCE = 8;
const COS_45 = Math.SQRT1_2;
const NEAR_ZERO = 1e-5;

export interface RadarGeometry {
  cx: number;
  cy: number;
  outer: number;
  /** Radius of each guide ring, innermost first. */
  rings: number[];
  /** The point at `fraction` of the outer radius along category `index`'s spoke. */
  at: (index: number, fraction: number) => readonly [number, number];
  /** Angle of category `index` in radians, counter-clockwise from the right. */
  angle: (index: number) => number;
  /** The largest value of the radius scale. */
  maximum: number;
}

export function radarGeometry(size: Size, count: number, values: readonly number[]): RadarGeometry {
  const cx = size.width / 2;
  const cy = size.height / 2;
  const roomWidth = size.width - MARGIN.left - MARGIN.right;
  const roomHeight = size.height - MARGIN.top - MARGIN.bottom;
  const outer = Math.max(0, (OUTER_SHARE * Math.min(roomWidth, roomHeight)) / 2);
  const ticks = niceTicks(0, Math.max(0, ...values));
  const maximum = ticks.at(-1) ?? 1;
  const angle = (index: number) => Math.PI / 2 - (2 * Math.PI * index) / Math.max(1, count);
  const at = (index: number, fraction: number) =>
    [cx + outer * fraction * Math.cos(angle(index)), cy - outer * fraction * Math.sin(angle(index))] as const;
  return { cx, cy, outer, rings: ticks.map((tick) => (outer * tick) / maximum), at, angle, maximum };
}

export const RADAR_LABEL_SIZE = 12;
/** Of a line of type: the part above the baseline, and the cap height, in ems. */
const ASCENT_EM = 0.8;
const CAP_HEIGHT_EM = 0.71;
/** The least room between two shown labels. */
const MIN_LABEL_GAP = 2;

export interface RadarLabel {
  x: number;
  y: number;
  anchor: "start" | "middle" | "end";
  /** Vertical shift in ems, so labels above the centre sit on their point and those below hang from it. */
  dy: number;
}

/** Where category `index`'s label goes, just outside the outermost ring. */
export function radarLabel(geometry: RadarGeometry, index: number): RadarLabel {
  const theta = geometry.angle(index);
  const cos = Math.cos(theta);
  const sin = Math.sin(theta);
  const fraction = geometry.outer > 0 ? (geometry.outer + LABEL_DISTANCE) / geometry.outer : 0;
  const [x, y] = geometry.at(index, fraction);
  const anchor = cos > NEAR_ZERO ? "start" : cos < -NEAR_ZERO ? "end" : "middle";
  const dy = Math.abs(cos) <= COS_45 ? (sin > 0 ? 0 : CAP_HEIGHT_EM) : CAP_HEIGHT_EM / 2;
  return { x, y, anchor, dy };
}

/** The category nearest in angle to a point, measured around the centre. */
export function radarCategoryAt(geometry: RadarGeometry, count: number, x: number, y: number): number | null {
  if (count === 0) return null;
  const clockwiseFromTop = Math.atan2(x - geometry.cx, geometry.cy - y);
  const turn = (clockwiseFromTop + 2 * Math.PI) % (2 * Math.PI);
  return Math.round(turn / ((2 * Math.PI) / count)) % count;
}

interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

function labelBox(label: RadarLabel, text: string): Box {
  const width = labelWidth(text, RADAR_LABEL_SIZE);
  const left =
    label.anchor === "start" ? label.x : label.anchor === "end" ? label.x - width : label.x - width / 2;
  const baseline = label.y + label.dy * RADAR_LABEL_SIZE;
  return {
    left,
    right: left + width,
    top: baseline - ASCENT_EM * RADAR_LABEL_SIZE,
    bottom: baseline + (1 - ASCENT_EM) * RADAR_LABEL_SIZE,
  };
}

const overlap = (a: Box, b: Box) =>
  a.left < b.right + MIN_LABEL_GAP &&
  b.left < a.right + MIN_LABEL_GAP &&
  a.top < b.bottom + MIN_LABEL_GAP &&
  b.top < a.bottom + MIN_LABEL_GAP;

/**
 * Indices of the labels to show going round from the top: each one that stays clear of
 * the label shown before it and of the first, so a crowded radar stays readable.
 */
export function visibleRadarLabels(labels: readonly RadarLabel[], texts: readonly string[]): number[] {
  const shown: number[] = [];
  let first: Box | undefined;
  let previous: Box | undefined;
  labels.forEach((label, i) => {
    const box = labelBox(label, texts[i] ?? "");
    if ((previous && overlap(box, previous)) || (first && overlap(box, first))) return;
    first ??= box;
    previous = box;
    shown.push(i);
  });
  return shown;
}
