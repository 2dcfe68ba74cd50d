// Where floating boxes appear and how far they move and grow, the width classes of
// docked boxes, and which header controls each kind of box shows.
import type { BoxPosition } from "../windows/windowModel";

export interface Size {
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

/** max(lo, min(hi, v)): the lower bound wins when `hi` is below `lo`. */
export function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(high, value));
}

export const BOX_SIZE: Size = { width: 780, height: 580 };
export const REPORT_BOX_SIZE: Size = { width: 900, height: 640 };
export const MIN_BOX_SIZE: Size = { width: 420, height: 300 };
const SPAWN_OFFSET = 12;
/** How much of a dragged box stays on screen horizontally. */
const KEPT_ON_SCREEN = 180;
const TOP_LIMIT = 60;
const BOTTOM_MARGIN = 80;

export interface Placement {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The first placement of a floating box: its own position if it has one, else beside the last press. */
export function spawnPlacement(
  kind: string,
  initialPos: BoxPosition | undefined,
  lastPress: Point | null,
  viewport: Size,
): Placement {
  const size = kind === "report" ? REPORT_BOX_SIZE : BOX_SIZE;
  if (initialPos) {
    const sized = initialPos.w !== undefined;
    return {
      x: initialPos.x,
      y: initialPos.y,
      w: sized ? (initialPos.w as number) : size.width,
      h: sized ? (initialPos.h ?? size.height) : size.height,
    };
  }
  if (!lastPress) return { x: 50, y: 100, w: size.width, h: size.height };
  return {
    x: clamp(lastPress.x + SPAWN_OFFSET, 0, viewport.width - size.width - 20),
    y: clamp(lastPress.y + SPAWN_OFFSET, TOP_LIMIT, viewport.height - size.height - BOTTOM_MARGIN),
    w: size.width,
    h: size.height,
  };
}

/** The position of a box dragged by (dx, dy) from `start`: 180 px stay visible, the top stays below 60 px. */
export function dragPosition(start: Point, width: number, dx: number, dy: number, viewport: Size): Point {
  return {
    x: clamp(start.x + dx, -(width - KEPT_ON_SCREEN), viewport.width - KEPT_ON_SCREEN),
    y: clamp(start.y + dy, TOP_LIMIT, viewport.height - BOTTOM_MARGIN),
  };
}

/** The size of a box at `position` resized by (dx, dy) from `start`: at least 420 × 300, 40 px from the edges. */
export function resizeSize(start: Size, position: Point, dx: number, dy: number, viewport: Size): Size {
  return {
    width: clamp(
      start.width + dx,
      MIN_BOX_SIZE.width,
      Math.max(MIN_BOX_SIZE.width, viewport.width - position.x - 40),
    ),
    height: clamp(
      start.height + dy,
      MIN_BOX_SIZE.height,
      Math.max(MIN_BOX_SIZE.height, viewport.height - position.y - 40),
    ),
  };
}

export type WidthClass = "wide" | "narrow" | "compact";

/** A docked box below 365 px is narrow, below 270 px compact. */
export function widthClass(width: number | null): WidthClass {
  if (width === null) return "wide";
  if (width < 270) return "compact";
  if (width < 365) return "narrow";
  return "wide";
}

export type BoxPlace = "float" | "dock-left" | "dock-right";

export type HeaderControl =
  | "close"
  | "title"
  | "unclip"
  | "move-right"
  | "move-left"
  | "clip-left"
  | "clip-right"
  | "clip-dock"
  | "snapshot-labels"
  | "content-controls"
  | "header-menu"
  | "save-state";

export interface HeaderInput {
  place: BoxPlace;
  widthClass: WidthClass;
  capacity: number;
  kind: string;
  readonly: boolean;
  /** The document may be saved (its schema says so) and the box is not read-only. */
  canSave: boolean;
}

/**
 * The header controls of a box, left to right. (A snapshot's older/newer steps come with
 * the snapshot panels; until then a snapshot box shows its labels only.)
 */
export function headerControls(input: HeaderInput): HeaderControl[] {
  const controls: HeaderControl[] = ["close"];
  if (input.widthClass === "compact") return controls;
  controls.push("title");
  const docked = input.place !== "float";
  const narrow = input.widthClass === "narrow";
  if (docked && !narrow) {
    controls.push("unclip");
    if (input.capacity === 2) controls.push(input.place === "dock-left" ? "move-right" : "move-left");
  }
  if (!docked && !input.readonly) {
    if (input.capacity === 2) controls.push("clip-left", "clip-right");
    else if (input.capacity === 1) controls.push("clip-dock");
  }
  if (input.kind === "snapshot") controls.push("snapshot-labels");
  if (!narrow) controls.push("content-controls");
  // The header menu is hidden in read-only boxes.
  if (!narrow && !input.readonly) controls.push("header-menu");
  if (input.canSave && !input.readonly) controls.push("save-state");
  return controls;
}
