/** A point of a line, or null where the series has no value (the line breaks there). */
export type LinePoint = readonly [x: number, y: number] | null;

/**
 * The straight-segment line through the points and the area between it and `baseline`;
 * a missing value splits both into separate pieces.
 */
export function linePaths(points: readonly LinePoint[], baseline: number): { curve: string; area: string } {
  let curve = "";
  let area = "";
  let run: (readonly [number, number])[] = [];
  const close = () => {
    const first = run[0];
    const last = run.at(-1);
    if (first && last) {
      const segment = run.map(([x, y], i) => `${i === 0 ? "M" : "L"}${x},${y}`).join("");
      curve += segment;
      area += `${segment}L${last[0]},${baseline}L${first[0]},${baseline}Z`;
    }
    run = [];
  };
  for (const point of points) {
    if (point) run.push(point);
    else close();
  }
  close();
  return { curve, area };
}
