import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { cpus, tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { saveInFileDialog } from "../support/fileDialog";
import { appProcessOn, processTree } from "../support/processes";
import { printTable, summarise } from "../support/report";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import { theOnlyWindow } from "../support/x11";

// A twenty-page report exported from its box in the real app, as a user does it: Export,
// the save dialog, the PDF written. Prints the page's time to turn each page into a
// picture, the command's time from the page's call to the file written (the time the
// save dialog stood open taken out), the window's longest frame in each stage, and the
// longest time of each step that holds the page's thread (the picture's load is its wall
// time: parsing and decoding the SVG, and waiting for them). Asserts nothing.

interface PageFigures {
  pictures: number[];
  /** The longest time of each step that holds the page's thread, by step. */
  steps: Record<string, number>;
  picturesMs: number;
  commandMs: number;
  frames: { at: number; gap: number }[];
  callAt: number;
  endAt: number;
  startAt: number;
}

test("report export: a twenty-page report from the report box", async () => {
  test.setTimeout(600_000);
  const server: StartedServer = await startServer();
  const home = homeForServer(server);
  const work = mkdtempSync(join(tmpdir(), "quorvel-report-bench-"));
  let app: DesktopApp | undefined;
  try {
    // The app opens on the list its user saw last: the companies, whose menu offers the order book.
    const { accessToken } = (await (
      await fetch(`${server.baseUrl}api/auth`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ email: server.demoEmail, password: server.demoPassword }),
      })
    ).json()) as { accessToken: string };
    await fetch(`${server.baseUrl}api/getLookup`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: `Bearer ${accessToken}` },
      body: JSON.stringify({ lookup: { lookup_entity: "company" } }),
    });
    app = await startSignedIn(server, home.home, { os_dock_capacity: "0" });
    const running = app;
    await running.execute(`document.querySelector('[aria-label="List menu"]').click();`);
    await waitFor(() =>
      running.execute<boolean>(
        `const item = [...document.querySelectorAll("[role=menuitem]")].find((e) => e.textContent === "Customer order book");
         item?.click();
         return !!item;`,
      ),
    );
    const box = `.os-box--float[aria-label="Customer order book"]`;
    await waitFor(
      () =>
        running.execute<boolean>(
          `return document.querySelectorAll(arguments[0] + " .report-page").length >= 20`,
          box,
        ),
      60_000,
    );
    const pages = await running.execute<number>(
      `return document.querySelectorAll(arguments[0] + " .report-page").length`,
      box,
    );

    // CPU time of the app's processes (the UI process, WebKit's web and network processes).
    const appPid = appProcessOn(running.display.display).pid;
    const cpuSeconds = () => processTree(appPid).reduce((sum, info) => sum + info.cpuTicks, 0) / 100;
    const cpuAtStart = cpuSeconds();
    // Every frame's gap from the click on Export until the button is back.
    await running.execute(
      `const box = arguments[0];
       performance.clearMeasures();
       const frames = [];
       window.__bench = { frames, startAt: performance.now(), done: false };
       let last = performance.now();
       const frame = (time) => {
         frames.push({ at: time, gap: time - last });
         last = time;
         if (!window.__bench.done) requestAnimationFrame(frame);
       };
       requestAnimationFrame(frame);
       const button = [...document.querySelectorAll(box + " .rp-controls button")].find((b) => b.textContent === "Export");
       new MutationObserver((_, observer) => {
         if (button.textContent !== "Export") return;
         window.__bench.done = true;
         window.__bench.endAt = performance.now();
         observer.disconnect();
       }).observe(button, { subtree: true, childList: true, characterData: true });
       button.click();`,
      box,
    );
    const title = await running.execute<string>(
      `return "Export Customer order book " + new Date().toISOString().slice(0, 10)`,
    );
    // Every page becomes a picture before the dialog opens.
    await waitFor(
      () =>
        running.execute<boolean>(
          `return performance.getEntriesByName("report export: page " + arguments[0]).length > 0`,
          pages,
        ),
      300_000,
    );
    await waitFor(
      () =>
        running.execute<boolean>(`return performance.getEntriesByName("report export: pictures").length > 0`),
      300_000,
    );
    const cpuForPictures = cpuSeconds() - cpuAtStart;
    await theOnlyWindow(running.display.display, title);
    const dialogShown = Date.now();
    const target = join(work, "order-book.pdf");
    await saveInFileDialog(running.display.display, title, target);
    const dialogMs = Date.now() - dialogShown;
    await waitFor(() => running.execute<boolean>("return window.__bench.done"), 120_000);
    const figures = await running.execute<PageFigures>(
      `const measures = performance.getEntriesByType("measure");
       const page = measures.filter((m) => m.name.startsWith("report export: page "));
       const command = measures.find((m) => m.name === "report export: command");
       const steps = {};
       for (const step of ["text runs", "serialise", "load picture", "band"])
         steps[step] = Math.max(0, ...measures.filter((m) => m.name === "report export: " + step).map((m) => m.duration));
       return {
         pictures: page.map((m) => m.duration),
         steps,
         picturesMs: measures.find((m) => m.name === "report export: pictures").duration,
         commandMs: command.duration,
         callAt: command.startTime,
         frames: window.__bench.frames,
         startAt: window.__bench.startAt,
         endAt: window.__bench.endAt,
       };`,
    );
    const first = figures.pictures[0] ?? Number.NaN;
    const longest = (from: number, to: number) =>
      Math.max(0, ...figures.frames.filter((f) => f.at > from && f.at <= to).map((f) => f.gap));
    const ms = (value: number) => value.toFixed(0);
    const [load1, load5] = readFileSync("/proc/loadavg", "utf8").split(" ");
    printTable(
      `Report export from the report box: ${pages} pages, ${(statSync(target).size / 1e6).toFixed(1)} MB PDF (load average ${load1}, ${load5} on ${cpus().length} cores)`,
      ["figure", "ms", "target"],
      [
        ["first page on the page's thread", ms(first), ""],
        [
          "pages to pictures, per page after the first",
          ms((figures.picturesMs - first) / (pages - 1)),
          "500",
        ],
        ["  each page on the page's thread, median", ms(summarise(figures.pictures.slice(1)).p50), ""],
        ["  CPU of the app's processes per page", ms((cpuForPictures * 1000) / pages), ""],
        [
          "command: the page's call to the file written, dialog taken out",
          ms(figures.commandMs - dialogMs),
          "",
        ],
        ["  (the save dialog stood open)", ms(dialogMs), ""],
        ["longest frame while the pages become pictures", ms(longest(figures.startAt, figures.callAt)), "50"],
        ...Object.entries(figures.steps).map(([step, longestMs]) => [`  longest ${step}`, ms(longestMs), ""]),
        ["longest frame from the call to the file written", ms(longest(figures.callAt, figures.endAt)), "50"],
      ],
    );
  } finally {
    await app?.stop([/gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT/]);
    await server.stop();
    home.remove();
    rmSync(work, { recursive: true, force: true });
  }
});
