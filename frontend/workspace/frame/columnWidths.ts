// The column layout of the workspace screen: the lookup list column, the dock columns and
// the widths the two handles give them, kept across restarts.
import { readStored, writeStored } from "../../foundation/storage";
import { clamp } from "./frameGeometry";

export const LIST_WIDTH_KEY = "os_data_left_width";
export const RIGHT_WIDTH_KEY = "os_dock_right_width";
export const MIN_COLUMN_WIDTH = 48;
export const DEFAULT_LIST_WIDTH = 580;
export const DEFAULT_RIGHT_WIDTH = 460;

/** A stored width when it is a number of at least 48 pixels, else the default. */
export function parseStoredWidth(text: string | null, fallback: number): number {
  const value = text === null ? Number.NaN : Number.parseFloat(text);
  return Number.isFinite(value) && value >= MIN_COLUMN_WIDTH ? value : fallback;
}

export const storedListWidth = () => parseStoredWidth(readStored(LIST_WIDTH_KEY), DEFAULT_LIST_WIDTH);
export const storedRightWidth = () => parseStoredWidth(readStored(RIGHT_WIDTH_KEY), DEFAULT_RIGHT_WIDTH);
export const storeListWidth = (width: number) => writeStored(LIST_WIDTH_KEY, String(Math.round(width)));
export const storeRightWidth = (width: number) => writeStored(RIGHT_WIDTH_KEY, String(Math.round(width)));

/**
 * The list column dragged by `dx`: it leaves at least 48 px to the docks, plus the right
 * column's width when there are two dock columns.
 */
export function listWidthOnDrag(
  start: number,
  dx: number,
  containerWidth: number,
  capacity: number,
  rightWidth: number,
): number {
  const reserved = MIN_COLUMN_WIDTH + (capacity === 2 ? rightWidth : 0);
  return clamp(
    start + dx,
    MIN_COLUMN_WIDTH,
    Math.max(MIN_COLUMN_WIDTH, containerWidth - reserved - MIN_COLUMN_WIDTH),
  );
}

/** The right dock column dragged by `dx` at its left handle: it takes from or gives to the centre column. */
export function rightWidthOnDrag(start: number, dx: number, centreWidth: number): number {
  return clamp(start - dx, MIN_COLUMN_WIDTH, centreWidth + start - MIN_COLUMN_WIDTH);
}
