import { readStored, writeStored } from "../../foundation/storage";

// The resizable right columns of the administration pages: a stored width from 200 to 900
// pixels is used, anything else gives 460; dragging the divider to the left widens them.

export const MIN_SIDE_WIDTH = 200;
export const MAX_SIDE_WIDTH = 900;
export const DEFAULT_SIDE_WIDTH = 460;

export function storedSideWidth(key: string): number {
  const text = readStored(key);
  const value = text === null ? Number.NaN : Number(text);
  return Number.isFinite(value) && value >= MIN_SIDE_WIDTH && value <= MAX_SIDE_WIDTH
    ? value
    : DEFAULT_SIDE_WIDTH;
}

export function storeSideWidth(key: string, width: number): void {
  writeStored(key, String(Math.round(width)));
}

/** The width after the pointer moved `dx` from the press (leftwards is negative). */
export function sideWidthOnDrag(start: number, dx: number): number {
  return Math.min(MAX_SIDE_WIDTH, Math.max(MIN_SIDE_WIDTH, start - dx));
}
