import { describe, expect, it } from "vitest";
import { type Rect, squarify } from "./squarify";

const area = (rect: Rect) => rect.width * rect.height;
const overlaps = (a: Rect, b: Rect) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe("squarify", () => {
  const bounds = { x: 0, y: 0, width: 512, height: 236 };
  const values = [182000, 64000, 121500, 88000, 23000, 47250];

  it("fills the bounds exactly with whole-pixel tiles that do not overlap", () => {
    const tiles = squarify(values, bounds);
    expect(tiles.reduce((sum, tile) => sum + area(tile), 0)).toBe(area(bounds));
    for (const [i, tile] of tiles.entries()) {
      expect(Number.isInteger(tile.x) && Number.isInteger(tile.width)).toBe(true);
      for (const other of tiles.slice(i + 1)) expect(overlaps(tile, other)).toBe(false);
    }
  });

  it("gives each value a share of the area close to its share of the total", () => {
    const tiles = squarify(values, bounds);
    const total = values.reduce((sum, value) => sum + value, 0);
    tiles.forEach((tile, i) => {
      const share = (values[i] ?? 0) / total;
      expect(Math.abs(area(tile) / area(bounds) - share)).toBeLessThan(0.02);
    });
  });

  it("keeps the input order: the first item takes the first column", () => {
    const [first] = squarify(values, bounds);
    expect(first).toMatchObject({ x: 0, y: 0, height: 236 });
  });

  it("yields nothing to draw for no values or no room", () => {
    expect(squarify([], bounds)).toEqual([]);
    expect(squarify([1, 2], { x: 0, y: 0, width: 0, height: 0 }).map(area)).toEqual([0, 0]);
  });
});
