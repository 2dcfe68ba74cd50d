import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { repoRoot } from "../support/desktopApp";
import { openMapInApp } from "../support/desktopMap";
import { waitFor } from "../support/display";
import { appProcessOn, memoryKiB, processTree } from "../support/processes";
import { printTable, summarise } from "../support/report";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import { theOnlyWindow, windowOrigin, xdotool } from "../support/x11";

// The location map in the real app: 5 000 locations in view, the time from the end of a pan
// to its points on the screen, the frame rate while panning, and the memory the map view
// costs. Asserts nothing.

const POINTS = 5000;
const PANS = 12;
// Around the map's starting view, inside it even after the benchmark's pans.
const AREA = ["-87.07", "35.80", "-86.67", "36.05"];
const RELOAD_DELAY_MS = 300;

let server: StartedServer;
let dataDir: string;
let home: { home: string; remove(): void };
let app: DesktopApp;

async function seedLocations(): Promise<void> {
  const seeding = spawn(
    process.execPath,
    ["--import", "tsx", "bench/seedMapLocations.ts", dataDir, String(POINTS), ...AREA],
    {
      cwd: join(repoRoot, "tools/local-server"),
      stdio: "inherit",
    },
  );
  const code = await new Promise<number | null>((resolve) => seeding.on("exit", resolve));
  if (code !== 0) throw new Error("seeding the benchmark's locations failed");
}

test.beforeAll(async () => {
  dataDir = mkdtempSync(join(tmpdir(), "quorvel-map-bench-"));
  await seedLocations();
  server = await startServer({ dataDir });
  home = homeForServer(server);
  app = await startSignedIn(server, home.home, { os_dock_capacity: "1", os_data_left_width: "900" });
});
test.afterAll(async () => {
  await app?.stop();
  await server?.stop();
  home?.remove();
  rmSync(dataDir, { recursive: true, force: true });
});

const pssMiB = (pid: number) =>
  processTree(pid).reduce((sum, info) => sum + memoryKiB(info.pid).pss, 0) / 1024;

const drawnCount = () =>
  app.execute<number>("return Number(document.querySelector('.wm__map')?.dataset.drawn ?? 0)");

test("map: move end to points drawn, frames while panning, memory", async () => {
  test.setTimeout(300_000);
  const display = app.display.display;
  const pid = appProcessOn(display).pid;
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const listMemory = pssMiB(pid);

  const opened = Date.now();
  await openMapInApp(app, server);
  await waitFor(async () => (await drawnCount()) >= 1, 60_000);
  const firstDraw = Date.now() - opened;
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const mapMemory = pssMiB(pid);
  const { drawing, count } = await app.execute<{ drawing: string; count: string }>(
    `return { drawing: document.querySelector('.wm__map').dataset.drawing,
              count: document.querySelector('.wm__count').textContent }`,
  );

  const origin = await windowOrigin(display, await theOnlyWindow(display, "Quorvel"));
  const rect = await app.execute<{ x: number; y: number; width: number; height: number }>(
    "const { x, y, width, height } = document.querySelector('.wm__map').getBoundingClientRect(); return { x, y, width, height };",
  );
  const middle = {
    x: Math.round(origin.x + rect.x + rect.width / 2),
    y: Math.round(origin.y + rect.y + rect.height / 2),
  };

  // Pans of 40 pixels, back and forth; each one's move end to the frame its points are in.
  const afterMoveEnd: number[] = [];
  const answered: number[] = [];
  for (let pan = 0; pan < PANS; pan++) {
    const before = await drawnCount();
    const dx = pan % 2 === 0 ? 40 : -40;
    await xdotool(display, "mousemove", String(middle.x), String(middle.y), "mousedown", "1");
    for (let step = 1; step <= 4; step++)
      await xdotool(display, "mousemove", String(middle.x + (dx * step) / 4), String(middle.y));
    await xdotool(display, "mouseup", "1");
    await waitFor(async () => (await drawnCount()) > before, 30_000);
    const times = await app.execute<{ drawn: number; answered: number }>(
      `const end = performance.getEntriesByName("workmap:move-end")[0].startTime;
       const request = performance.getEntriesByType("resource").filter((e) => e.name.endsWith("getLocationsByBounds")).at(-1);
       return { drawn: performance.getEntriesByName("workmap:drawn")[0].startTime - end, answered: request.responseEnd - end };`,
    );
    afterMoveEnd.push(times.drawn);
    answered.push(times.answered - RELOAD_DELAY_MS);
  }

  // Frames while the map follows a continuous drag of two seconds.
  await app.execute(
    `window.__frames = 0; const count = () => { window.__frames++; if (!window.__stopFrames) requestAnimationFrame(count); };
     window.__stopFrames = false; window.__framesFrom = performance.now(); requestAnimationFrame(count);`,
  );
  await xdotool(display, "mousemove", String(middle.x - 100), String(middle.y), "mousedown", "1");
  for (let step = 0; step < 40; step++) {
    await xdotool(display, "mousemove", String(middle.x - 100 + step * 5), String(middle.y + (step % 2)));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await xdotool(display, "mouseup", "1");
  const frames = await app.execute<{ frames: number; ms: number }>(
    "window.__stopFrames = true; return { frames: window.__frames, ms: performance.now() - window.__framesFrom };",
  );

  const total = summarise(afterMoveEnd);
  const drawn = summarise(afterMoveEnd.map((ms) => ms - RELOAD_DELAY_MS));
  const ms = (value: number) => `${value.toFixed(0)} ms`;
  printTable(
    `location map in the app (${drawing}), ${count} in view, ${PANS} pans of 40 px`,
    ["measure", "p50", "p95", "target"],
    [
      ["move end → points drawn, after the 300 ms reload delay", ms(drawn.p50), ms(drawn.p95), "≤ 200 ms"],
      ["move end → points drawn, the delay included", ms(total.p50), ms(total.p95), ""],
      [
        "  of which the server's answer (after the delay)",
        ms(summarise(answered).p50),
        ms(summarise(answered).p95),
        "",
      ],
      ["map view opened → first points drawn", ms(firstDraw), "", ""],
      ["frames while panning", `${((frames.frames * 1000) / frames.ms).toFixed(1)} / s`, "", ""],
      ["memory (PSS, all processes): list view", `${listMemory.toFixed(0)} MiB`, "", ""],
      [`memory (PSS, all processes): map view (${drawing})`, `${mapMemory.toFixed(0)} MiB`, "", ""],
    ],
  );
});
