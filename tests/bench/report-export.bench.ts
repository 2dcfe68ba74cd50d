import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "@playwright/test";
import { buildDir, DesktopApp } from "../support/desktopApp";
import { printTable, summarise } from "../support/report";

// The report export's page images crossing the bridge in the real app: 20 report pages of
// 1632 x 2112 PNG (drawn by build/quorvel_report_pdf_bench, which `make bench` runs first)
// sent to export_report_pdf as JSON number lists and as base64 strings. The call asks for a
// page width of 0, so the command decodes and checks every argument on its worker and then
// refuses before the save dialog: the figures are the transport and the decoding alone.
// Prints the round trip and the page's longest frame meanwhile; asserts nothing.

const pagesFolder = join(buildDir, "bench-report-pages");
const runs = 3;

interface Crossing {
  ms: number;
  callMs: number; // the page's own part: the bridge's JSON.stringify and postMessage
  longestFrameMs: number;
  argumentsMB: number;
  error: string;
}

test("report export: page images across the bridge", async () => {
  test.setTimeout(300_000);
  const files = Array.from({ length: 20 }, (_, page) => join(pagesFolder, `page-${page}.png`));
  if (!files.every((file) => existsSync(file))) {
    console.log(
      `\nReport export: no pages in ${pagesFolder} (run build/quorvel_report_pdf_bench first); skipped`,
    );
    return;
  }
  const pages = files.map((file) => readFileSync(file).toString("base64"));
  const app = await DesktopApp.start();
  try {
    const rows: string[][] = [];
    for (const form of ["number lists", "base64"] as const) {
      const samples: Crossing[] = [];
      for (let run = 0; run < runs; run++) {
        samples.push(
          await app.executeAsync<Crossing>(
            `const [pages, asBase64, done] = arguments;
             const images = asBase64 ? pages : pages.map((page) => Array.from(atob(page), (c) => c.charCodeAt(0)));
             const args = { title: "Bench", pageWidthPx: 0, pageHeightPx: 1056, images };
             const argumentsMB = JSON.stringify(args).length / 1e6;
             let longest = 0, last = performance.now(), running = true;
             const frame = (time) => { longest = Math.max(longest, time - last); last = time; if (running) requestAnimationFrame(frame); };
             requestAnimationFrame(frame);
             const start = performance.now();
             const call = window.__QUORVEL__.invoke("export_report_pdf", args);
             const callMs = performance.now() - start;
             call.then(String, String).then((error) => {
               running = false;
               done({ ms: performance.now() - start, callMs, longestFrameMs: longest, argumentsMB, error });
             });`,
            pages,
            form === "base64",
          ),
        );
      }
      if (!samples.every((sample) => sample.error.includes("pageWidthPx")))
        throw new Error(samples[0]?.error);
      rows.push([
        form,
        (samples[0]?.argumentsMB ?? 0).toFixed(1),
        summarise(samples.map((sample) => sample.ms)).p50.toFixed(0),
        summarise(samples.map((sample) => sample.callMs)).p50.toFixed(0),
        summarise(samples.map((sample) => sample.longestFrameMs)).p50.toFixed(0),
      ]);
    }
    printTable(
      "Report export: 20 page images across the bridge (median of 3)",
      ["form", "arguments MB", "round trip ms", "page's call ms", "longest frame ms (target 50)"],
      rows,
    );
  } finally {
    await app.stop();
  }
});
