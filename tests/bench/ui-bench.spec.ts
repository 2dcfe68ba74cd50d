import { expect, test } from "../support/gallery";

// Figures from the production build of the development galleries. Charts: milliseconds
// from mounting with 200 points until every mark is in the page and laid out. Sound:
// milliseconds to build and start the save chord's graph on the page's audio context.
// Document view: milliseconds from mounting a record of 200 sections with a tab list of
// 500 rows until every row is in the page and laid out.

const POINTS = 200;
const CHART_RUNS = 20;
const SOUND_RUNS = 200;
const SECTIONS = 200;
const LIST_ROWS = 500;
const DOCUMENT_RUNS = 20;

interface ChartLab {
  kinds: string[];
  measureFirstDraw(kind: string, points: number): Promise<number>;
}

interface DocumentLab {
  measureFirstPaint(sections: number, rows: number): number;
}

interface SoundLab {
  measureSchedule(patch: string, runs: number): number[];
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? (sorted[middle] ?? 0) : ((sorted[middle - 1] ?? 0) + (sorted[middle] ?? 0)) / 2;
}

function percentile(values: number[], share: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))] ?? 0;
}

const ms = (value: number) => value.toFixed(3).padStart(9);
const rows: string[] = [];

/**
 * One line of the table: the cold first run, then the warm runs. On a shared machine
 * the minimum shows the code's own cost best; the median and p95 include the noise.
 */
function row(name: string, first: number, warm: number[], target: string): string {
  return `${name.padEnd(22)}${ms(first)}${ms(Math.min(...warm))}${ms(median(warm))}${ms(percentile(warm, 0.95))}   ${target}`;
}

test("charts: first full draw with 200 points", async ({ page, galleryUrl }) => {
  await page.goto(`${galleryUrl}/charts.html?bench`);
  await page.evaluate(() => document.fonts.ready);
  const kinds = await page.evaluate(() => (window as unknown as { chartLab: ChartLab }).chartLab.kinds);
  for (const kind of kinds) {
    const times = await page.evaluate(
      async ([kind, points, runs]) => {
        const lab = (window as unknown as { chartLab: ChartLab }).chartLab;
        const results: number[] = [];
        for (let i = 0; i < runs; i++) results.push(await lab.measureFirstDraw(kind, points));
        return results;
      },
      [kind, POINTS, CHART_RUNS + 1] as const,
    );
    const [first = 0, ...warm] = times;
    rows.push(row(`chart ${kind}`, first, warm, "≤ 16 ms to first full draw"));
  }
  expect(rows).toHaveLength(kinds.length);
});

test("document view: first paint of a large record", async ({ page, galleryUrl }) => {
  await page.goto(`${galleryUrl}/document.html?bench`);
  await page.evaluate(() => document.fonts.ready);
  const times = await page.evaluate(
    ([sections, rows, runs]) => {
      const lab = (window as unknown as { documentLab: DocumentLab }).documentLab;
      return Array.from({ length: runs }, () => lab.measureFirstPaint(sections, rows));
    },
    [SECTIONS, LIST_ROWS, DOCUMENT_RUNS + 1] as const,
  );
  const [first = 0, ...warm] = times;
  rows.push(row(`document ${SECTIONS}+${LIST_ROWS}`, first, warm, "≤ 100 ms to first paint"));
});

test("sound: build and start the save chord", async ({ page, galleryUrl }) => {
  await page.goto(`${galleryUrl}/sound.html`);
  await expect(page.getByText(/peak at full volume …/)).toHaveCount(0, { timeout: 30_000 });
  const times = await page.evaluate(
    (runs) => (window as unknown as { soundLab: SoundLab }).soundLab.measureSchedule("save", runs),
    SOUND_RUNS + 1,
  );
  const [first = 0, ...warm] = times;
  rows.push(row("sound save chord", first, warm, "≤ 1 ms to schedule"));
});

test.afterAll(() => {
  const header = `${"measure (ms)".padEnd(22)}${["first", "min", "median", "p95"].map((h) => h.padStart(9)).join("")}   target`;
  const title = `UI benchmark: ${POINTS} chart points; ${CHART_RUNS} warm chart runs, ${SOUND_RUNS} warm sound runs; document of ${SECTIONS} sections and ${LIST_ROWS} list rows, ${DOCUMENT_RUNS} warm runs`;
  console.log(["", title, header, ...rows, ""].join("\n"));
});
