import { describe, expect, it } from "vitest";
import { listWidthOnDrag, parseStoredWidth, rightWidthOnDrag } from "./columnWidths";

describe("column widths", () => {
  it.each([
    ["300", 300],
    ["48", 48],
    ["47", 580],
    ["wide", 580],
    [null, 580],
  ])("a stored list width of %o is used as %i", (text, width) => {
    expect(parseStoredWidth(text, 580)).toBe(width);
  });

  it.each([
    ["one dock column leaves 96 px", 1, 5000, 1204],
    ["two dock columns also leave the right column's width", 2, 5000, 744],
    ["never below 48", 1, -5000, 48],
  ])("dragging the list handle: %s", (_name, capacity, dx, width) => {
    expect(listWidthOnDrag(580, dx, 1300, capacity, 460)).toBe(width);
  });

  it.each([
    ["dragged left it grows into the centre, leaving it 48", -5000, 712],
    ["dragged right it shrinks to 48", 5000, 48],
    ["within bounds", -40, 500],
  ])("dragging the right column's handle: %s", (_name, dx, width) => {
    expect(rightWidthOnDrag(460, dx, 300)).toBe(width);
  });
});
