/** How many cells a column of the activity chart has when the server does not say. */
export const DEFAULT_GRID_ROWS = 12;

/**
 * A column's cells top to bottom: the first `rows` levels, padded with 0, sorted so empty
 * cells stand on top and the strongest at the bottom.
 */
export function columnCells(cells: unknown, rows: number = DEFAULT_GRID_ROWS): number[] {
  const levels = (Array.isArray(cells) ? cells : []).slice(0, rows).map((level) => {
    const value = Number(level);
    return value === 1 || value === 2 ? value : 0;
  });
  while (levels.length < rows) levels.push(0);
  return levels.sort((a, b) => a - b);
}
