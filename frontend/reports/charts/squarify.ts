// Squarified treemap layout: tiles laid in rows along the shorter side of the space left,
// a row closed as soon as one more tile would make its worst tile less square. Items keep
// their input order, and edges fall on whole pixels so neighbouring tiles meet exactly.

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The tile proportion aimed at: the golden ratio. */
const ASPECT_RATIO = (1 + Math.sqrt(5)) / 2;

interface Row {
  indices: number[];
  area: number;
}

/** How far the least square tile of a row laid along `side` is from the aimed proportion. */
function worstScore(row: Row, areas: readonly number[], side: number): number {
  if (row.area === 0) return Number.POSITIVE_INFINITY;
  let smallest = Number.POSITIVE_INFINITY;
  let largest = 0;
  for (const index of row.indices) {
    const area = areas[index] ?? 0;
    smallest = Math.min(smallest, area);
    largest = Math.max(largest, area);
  }
  const sideArea = side * side;
  const rowArea = row.area * row.area;
  return Math.max(
    (sideArea * largest * ASPECT_RATIO) / rowArea,
    rowArea / (sideArea * smallest * ASPECT_RATIO),
  );
}

/** Lays a row along the top (or left) of `space` and returns the space left below (or right). */
function placeRow(
  row: Row,
  areas: readonly number[],
  side: number,
  space: Rect,
  last: boolean,
  out: Rect[],
): Rect {
  const across = side === space.width;
  const room = across ? space.height : space.width;
  let thickness = side ? Math.round(row.area / side) : 0;
  if (last || thickness > room) thickness = room;
  const spanStart = across ? space.x : space.y;
  const spanEnd = spanStart + (across ? space.width : space.height);
  let cursor = spanStart;
  let tile: Rect | undefined;
  for (const index of row.indices) {
    const length = Math.min(thickness ? Math.round((areas[index] ?? 0) / thickness) : 0, spanEnd - cursor);
    tile = across
      ? { x: cursor, y: space.y, width: length, height: thickness }
      : { x: space.x, y: cursor, width: thickness, height: length };
    out[index] = tile;
    cursor += length;
  }
  // The last tile of a row takes up what rounding left over.
  if (tile) {
    if (across) tile.width += spanEnd - cursor;
    else tile.height += spanEnd - cursor;
  }
  return across
    ? { ...space, y: space.y + thickness, height: space.height - thickness }
    : { ...space, x: space.x + thickness, width: space.width - thickness };
}

/** One tile per value (all above 0), in input order, together filling `bounds`. */
export function squarify(values: readonly number[], bounds: Rect): Rect[] {
  const total = values.reduce((sum, value) => sum + value, 0);
  const tiles: Rect[] = values.map(() => ({ x: bounds.x, y: bounds.y, width: 0, height: 0 }));
  if (!(total > 0)) return tiles;
  const scale = (bounds.width * bounds.height) / total;
  const areas = values.map((value) => value * scale);

  let space: Rect = { ...bounds };
  let side = Math.min(space.width, space.height);
  let row: Row = { indices: [], area: 0 };
  let best = Number.POSITIVE_INFINITY;
  let next = 0;
  while (next < areas.length) {
    const area = areas[next] ?? 0;
    const candidate = { indices: [...row.indices, next], area: row.area + area };
    const score = worstScore(candidate, areas, side);
    if (score <= best) {
      row = candidate;
      best = score;
      next++;
    } else {
      space = placeRow(row, areas, side, space, false, tiles);
      side = Math.min(space.width, space.height);
      row = { indices: [], area: 0 };
      best = Number.POSITIVE_INFINITY;
    }
  }
  if (row.indices.length > 0) placeRow(row, areas, side, space, true, tiles);
  return tiles;
}
