import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { chooseInFileDialog } from "../support/fileDialog";
import { printTable, summarise } from "../support/report";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import { theOnlyWindow, windowOrigin, xdotool } from "../support/x11";

// Workspace figures in the real app against the local server: reading picked files into
// the page, opening 20 floating boxes, and dragging a box at 60 Hz. Asserts nothing.

async function pick(app: DesktopApp, path: string): Promise<void> {
  const picked = app.call("invoke", "pick_files");
  await chooseInFileDialog(app.display.display, path);
  const outcome = await picked;
  if (!outcome.ok) throw new Error(`pick_files failed: ${String(outcome.error)}`);
}

/** Milliseconds from calling read_file_bytes until the page holds the bytes as numbers. */
async function readTimes(app: DesktopApp, path: string, size: number, runs: number): Promise<number[]> {
  return app.executeAsync<number[]>(
    `const [path, size, runs, done] = arguments;
     (async () => {
       const times = [];
       for (let run = 0; run < runs; run++) {
         const start = performance.now();
         const bytes = await window.__QUORVEL__.invoke("read_file_bytes", { path });
         if (bytes.length !== size || typeof bytes[size - 1] !== "number") throw new Error("short read");
         times.push(performance.now() - start);
       }
       done(times);
     })().catch((error) => done(String(error)));`,
    path,
    size,
    runs,
  );
}

test("workspace benchmark", async () => {
  test.setTimeout(300_000);
  const server: StartedServer = await startServer();
  const home = homeForServer(server);
  const rows: string[][] = [];
  let app: DesktopApp | undefined;
  try {
    app = await startSignedIn(server, home.home, { os_dock_capacity: "0" });
    const display = app.display.display;

    for (const [label, size, target] of [
      ["1 MB", 1_000_000, ""],
      ["10 MB", 10_000_000, "≤ 1000 ms"],
    ] as const) {
      const path = join(home.home, `bench-${size}.bin`);
      const bytes = Buffer.alloc(size);
      for (let i = 0; i < size; i++) bytes[i] = (i * 7919) & 0xff;
      writeFileSync(path, bytes);
      await pick(app, path);
      const times = await readTimes(app, path, size, 5);
      if (!Array.isArray(times)) throw new Error(String(times));
      const figures = summarise(times);
      rows.push([
        `read_file_bytes ${label} → numbers in the page, p50 / max of 5`,
        `${figures.p50.toFixed(0)} / ${Math.max(...times).toFixed(0)} ms`,
        target,
      ]);
    }

    // 20 floating boxes: from the first press until every frame is drawn (a frame after
    // the last box appeared), and until every record has loaded into its box.
    const boxes = await app.executeAsync<{ drawn: number; loaded: number }>(
      `const done = arguments[0];
       const rows = [...document.querySelectorAll("[data-row-id]")].slice(0, 20);
       const start = performance.now();
       for (const row of rows) row.click();
       let drawn = 0;
       const poll = () => {
         const frames = document.querySelectorAll(".os-box--float");
         if (!drawn && frames.length === 20) {
           requestAnimationFrame(() => requestAnimationFrame(() => { drawn = performance.now() - start; poll(); }));
           return;
         }
         const loaded = [...frames].filter((frame) => frame.querySelector("[data-field-key]"));
         if (drawn && loaded.length === 20) done({ drawn, loaded: performance.now() - start });
         else requestAnimationFrame(poll);
       };
       poll();`,
    );
    rows.push(
      ["open 20 floating boxes → all frames drawn", `${boxes.drawn.toFixed(0)} ms`, "≤ 300 ms"],
      ["  → all 20 records loaded into them", `${boxes.loaded.toFixed(0)} ms`, ""],
    );

    // Drag the top box by its header at 60 Hz for 2 s while the page records its frames.
    const header = await app.execute<{ x: number; y: number }>(
      `const boxes = [...document.querySelectorAll(".os-box--float")];
       const top = boxes.reduce((a, b) => (Number(a.style.zIndex) > Number(b.style.zIndex) ? a : b));
       const r = top.querySelector(".os-box__header").getBoundingClientRect();
       return { x: r.x + 3, y: r.y + r.height / 2 };`,
    );
    const origin = await windowOrigin(display, await theOnlyWindow(display, "Quorvel"));
    await app.execute(
      `window.__frames = [];
       const record = (time) => { window.__frames.push(time); if (window.__frames.length < 100000) requestAnimationFrame(record); };
       requestAnimationFrame(record);`,
    );
    const start = { x: Math.round(origin.x + header.x), y: Math.round(origin.y + header.y) };
    const steps: string[] = ["mousemove", String(start.x), String(start.y), "mousedown", "1"];
    for (let i = 1; i <= 120; i++)
      steps.push(
        "sleep",
        "0.0167",
        "mousemove",
        String(start.x + Math.round(200 * Math.sin(i / 10))),
        String(start.y + i),
      );
    steps.push("mouseup", "1");
    const dragStarted = await app.execute<number>("return performance.now()");
    await xdotool(display, ...steps);
    const frames = await app.execute<number[]>(
      "const f = window.__frames; window.__frames = [1e12]; return f;",
    );
    const during = frames.filter((time) => time >= dragStarted);
    const gaps = during.slice(1).map((time, i) => time - (during[i] as number));
    const dropped = gaps.reduce((sum, gap) => sum + Math.max(0, Math.round(gap / (1000 / 60)) - 1), 0);
    rows.push([
      `drag a box at 60 Hz for 2 s: frames dropped (of ${gaps.length + dropped})`,
      `${dropped}, longest frame ${Math.max(0, ...gaps).toFixed(0)} ms`,
      "0",
    ]);
    const running = app;
    await waitFor(() => running.execute<boolean>("return !document.querySelector('[data-moving]')"));
  } finally {
    await app?.stop();
    await server.stop();
    home.remove();
  }
  printTable("Workspace (desktop app, local server)", ["measure", "figure", "target"], rows);
});
