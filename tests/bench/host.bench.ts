import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "@playwright/test";
import { DesktopApp, repoRoot } from "../support/desktopApp";
import { memoryKiB, newestProcessNamed, processTree, startedAtMs } from "../support/processes";
import { printTable, summarise } from "../support/report";

// Host figures: cold start to first paint, memory of all app processes, command
// round trip, and the asset bundle size. Prints a table; asserts nothing.
test("host benchmark", async () => {
  test.setTimeout(180_000);
  const runs = 3;
  const firstPaint: number[] = [];
  const toNavigation: number[] = [];
  const rows: [string, string, string][] = [];
  let memory = { rss: 0, pss: 0, processes: 0 };

  for (let run = 0; run < runs; run++) {
    const app = await DesktopApp.start();
    try {
      const process = newestProcessNamed("quorvel");
      if (!process) throw new Error("the app process was not found");
      const page = await app.execute<{ origin: number; paint: number }>(
        `const paint = performance.getEntriesByName("first-contentful-paint")[0] ?? performance.getEntriesByType("paint")[0];
         return { origin: performance.timeOrigin, paint: performance.timeOrigin + (paint ? paint.startTime : performance.now()) };`,
      );
      firstPaint.push(page.paint - startedAtMs(process));
      toNavigation.push(page.origin - startedAtMs(process));

      if (run === runs - 1) {
        await new Promise((settle) => setTimeout(settle, 2000)); // let start-up work settle
        const tree = processTree(process.pid);
        memory = tree.reduce(
          (sum, info) => {
            const m = memoryKiB(info.pid);
            return { rss: sum.rss + m.rss, pss: sum.pss + m.pss, processes: sum.processes + 1 };
          },
          { rss: 0, pss: 0, processes: 0 },
        );
        // WebKit coarsens timers to 1 ms, so time batches of calls and divide.
        const batches = await app.executeAsync<number[]>(
          `const done = arguments[0];
           (async () => {
             const perCall = [];
             for (let batch = 0; batch < 20; batch++) {
               const start = performance.now();
               for (let i = 0; i < 50; i++) await window.__QUORVEL__.shell("app_version", {});
               perCall.push((performance.now() - start) / 50);
             }
             done(perCall);
           })();`,
        );
        const trips = summarise(batches);
        rows.push([
          "command round trip (app_version), batch p50 / p95",
          `${trips.p50.toFixed(2)} / ${trips.p95.toFixed(2)} ms`,
          "",
        ]);
      }
    } finally {
      await app.stop();
    }
  }

  const paint = summarise(firstPaint);
  rows.unshift(
    ["cold start → first paint (median of 3)", `${paint.p50.toFixed(0)} ms`, "≤ 600 ms"],
    ["  of which process start → navigation start", `${summarise(toNavigation).p50.toFixed(0)} ms`, ""],
    [
      `memory, ${memory.processes} processes: RSS / PSS`,
      `${(memory.rss / 1024).toFixed(0)} / ${(memory.pss / 1024).toFixed(0)} MB`,
      "PSS ≤ 230 MB",
    ],
  );

  const sizes = JSON.parse(readFileSync(join(repoRoot, "build/generated/asset-sizes.json"), "utf8")) as {
    key: string;
    raw: number;
    compressed: number;
  }[];
  const kib = (bytes: number) => `${(bytes / 1024).toFixed(1)} KiB`;
  const total = sizes.reduce(
    (sum, s) => ({ raw: sum.raw + s.raw, compressed: sum.compressed + s.compressed }),
    {
      raw: 0,
      compressed: 0,
    },
  );
  const mainBundle = sizes.filter((s) => /^\/assets\/index-.*\.js$/.test(s.key));
  rows.push(
    [`asset table: ${sizes.length} files, raw / brotli`, `${kib(total.raw)} / ${kib(total.compressed)}`, ""],
    [
      "main bundle raw / brotli",
      mainBundle.map((s) => `${kib(s.raw)} / ${kib(s.compressed)}`).join(", "),
      "brotli ≤ 150 KiB",
    ],
  );
  printTable("Desktop host", ["figure", "value", "target"], rows);
});
