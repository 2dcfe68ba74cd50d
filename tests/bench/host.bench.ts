import { type ChildProcess, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "@playwright/test";
import { buildDir, DesktopApp, desktopEnvironment } from "../support/desktopApp";
import { startDisplay, stopProcess, waitFor } from "../support/display";
import { serveStatic } from "../support/gallery";
import {
  newestProcessNamed,
  processTree,
  startedAtMs,
  type TreeMemory,
  treeMemoryKiB,
} from "../support/processes";
import { printTable, summarise } from "../support/report";

// Host figures: cold start to first paint, memory of all app processes, command
// round trip, and the asset bundle size. Prints a table; asserts nothing.
//
// The floor: WebKitGTK's own MiniBrowser opens the same built sign-in page in the same
// run, measured the same way, and our figures print as ratios to its figures.

const runs = 3;
const miniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
// When the page began and first painted (ms since the epoch), read inside the page.
const paintTimes = `const paint = performance.getEntriesByName("first-contentful-paint")[0] ?? performance.getEntriesByType("paint")[0];
  return { origin: performance.timeOrigin, paint: performance.timeOrigin + (paint ? paint.startTime : performance.now()) };`;

interface StartFigures {
  firstPaint: number[];
  toNavigation: number[];
  memory: TreeMemory;
}

const settle = (ms: number) => new Promise((done) => setTimeout(done, ms));

/**
 * MiniBrowser on the built front end from a loopback server, started as a user would
 * (no automation, so nothing waits on a driver). The served page reports its paint
 * times back, read with the same script as in our app. Compositing is off and the web
 * process sandboxed, as in our app.
 */
async function miniBrowserStarts(): Promise<StartFigures> {
  const dist = join(buildDir, "frontend-dist");
  let reported: (times: { origin: number; paint: number }) => void = () => {};
  const reporter = `<script>addEventListener("load", () => setTimeout(() => {
    navigator.sendBeacon("/paint-times", JSON.stringify((() => { ${paintTimes} })()));
  }, 500));</script>`;
  const server = await serveStatic(dist, (request, response) => {
    if (request.url === "/paint-times") {
      let body = "";
      request.on("data", (chunk: Buffer) => {
        body += chunk.toString();
      });
      request.on("end", () => reported(JSON.parse(body)));
      response.writeHead(204).end();
      return true;
    }
    if (request.url !== "/index.html") return false;
    const page = readFileSync(join(dist, "index.html"), "utf8").replace("<head>", `<head>${reporter}`);
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(page);
    return true;
  });
  const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/index.html`;
  const figures: StartFigures = {
    firstPaint: [],
    toNavigation: [],
    memory: { rss: 0, pss: 0, processes: 0 },
  };
  try {
    for (let run = 0; run < runs; run++) {
      const display = await startDisplay();
      const home = mkdtempSync(join(tmpdir(), "quorvel-minibrowser-"));
      let browser: ChildProcess | undefined;
      try {
        const times = new Promise<{ origin: number; paint: number }>((done) => {
          reported = done;
        });
        browser = spawn(miniBrowser, ["--enable-sandbox", url], {
          env: { ...desktopEnvironment(display.display, home), WEBKIT_DISABLE_COMPOSITING_MODE: "1" },
          stdio: "ignore",
        });
        const pid = browser.pid as number;
        const started = await waitFor(async () => processTree(pid)[0]);
        const page = await Promise.race([
          times,
          settle(30_000).then(() => Promise.reject(new Error("MiniBrowser reported no paint within 30 s"))),
        ]);
        figures.firstPaint.push(page.paint - startedAtMs(started));
        figures.toNavigation.push(page.origin - startedAtMs(started));
        if (run === runs - 1) {
          await settle(2000); // let start-up work settle
          figures.memory = treeMemoryKiB(pid);
        }
      } finally {
        await stopProcess(browser);
        await display.stop();
        rmSync(home, { recursive: true, force: true });
      }
    }
  } finally {
    await new Promise((done) => server.close(done));
  }
  return figures;
}

test("host benchmark", async () => {
  test.setTimeout(240_000);
  const ours: StartFigures = { firstPaint: [], toNavigation: [], memory: { rss: 0, pss: 0, processes: 0 } };
  const rows: [string, string, string][] = [];

  for (let run = 0; run < runs; run++) {
    const app = await DesktopApp.start();
    try {
      const process = newestProcessNamed("quorvel");
      if (!process) throw new Error("the app process was not found");
      const page = await app.execute<{ origin: number; paint: number }>(paintTimes);
      ours.firstPaint.push(page.paint - startedAtMs(process));
      ours.toNavigation.push(page.origin - startedAtMs(process));

      if (run === runs - 1) {
        await settle(2000); // let start-up work settle
        ours.memory = treeMemoryKiB(process.pid);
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
  const floor = await miniBrowserStarts();

  const paint = summarise(ours.firstPaint).p50;
  const floorPaint = summarise(floor.firstPaint).p50;
  const megabytes = (memory: TreeMemory) =>
    `${(memory.rss / 1024).toFixed(0)} / ${(memory.pss / 1024).toFixed(0)} MB`;
  const ratio = (value: number, base: number) => `${(value / base).toFixed(2)} ×`;
  rows.unshift(
    [`cold start → first paint (median of ${runs})`, `${paint.toFixed(0)} ms`, "≤ 600 ms"],
    ["  of which process start → navigation start", `${summarise(ours.toNavigation).p50.toFixed(0)} ms`, ""],
    [`memory, ${ours.memory.processes} processes: RSS / PSS`, megabytes(ours.memory), "PSS ≤ 230 MB"],
    [`MiniBrowser, same page: cold start → first paint`, `${floorPaint.toFixed(0)} ms`, ""],
    ["  of which process start → navigation start", `${summarise(floor.toNavigation).p50.toFixed(0)} ms`, ""],
    [`MiniBrowser, ${floor.memory.processes} processes: RSS / PSS`, megabytes(floor.memory), ""],
    ["first paint, ours / MiniBrowser", ratio(paint, floorPaint), ""],
    ["PSS, ours / MiniBrowser", ratio(ours.memory.pss, floor.memory.pss), ""],
  );

  const sizes = JSON.parse(readFileSync(join(buildDir, "generated/asset-sizes.json"), "utf8")) as {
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
