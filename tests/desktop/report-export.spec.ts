import { execFileSync } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { cancelFileDialog, saveInFileDialog } from "../support/fileDialog";

// export_report_pdf in the real app: the page's call, the desktop's save dialog answered
// by typing a path, progress events in the page, and the PDF checked with the PDF tools.

let app: DesktopApp;

test.beforeAll(async () => {
  app = await DesktopApp.start();
});
test.afterAll(async () => {
  // After the real file dialog has answered, GTK sometimes hands one more event to the
  // dialog it has already unrealized (as in the files spec); only that critical is let through.
  await app?.stop([/gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT/]);
});

/** A report page as the export sends it: 1632 x 2112 PNG, base64. */
function pagePicture(text: string): string {
  return execFileSync("convert", [
    "-size",
    "1632x2112",
    "xc:white",
    "-font",
    "DejaVu-Sans",
    "-pointsize",
    "64",
    "-draw",
    `text 160,320 '${text}'`,
    "PNG24:-",
  ]).toString("base64");
}

const title = "Weekly: North/South";

test("a report exported through the save dialog is a PDF of its pages with searchable text", async () => {
  const display = app.display.display;
  const folder = join(app.home, "reports");
  execFileSync("mkdir", ["-p", folder]);
  const target = join(folder, "weekly.pdf");
  await app.execute(
    `window.__progress = [];
     window.__QUORVEL__.listen("report:export-progress", ({ payload }) => window.__progress.push(payload));`,
  );
  const pages = ["First page", "Second page", "Third page"];
  const exporting = app.call("invoke", "export_report_pdf", {
    title,
    pageWidthPx: 816,
    pageHeightPx: 1056,
    images: pages.map(pagePicture),
    // The drawn text at 64 px from (160, 320) of the picture: the page's CSS pixels are half.
    textRuns: pages.map((text) => [{ text, x: 80, y: 160 - 26, width: 20 * text.length, height: 32 }]),
  });
  await saveInFileDialog(display, `Export ${title}`, target);
  expect(await exporting).toEqual({ ok: true, value: target });

  const info = execFileSync("pdfinfo", [target]).toString();
  expect(info).toMatch(/^Pages:\s+3$/m);
  expect(info).toMatch(/^Title:\s+Weekly: North\/South$/m);
  expect(info).toMatch(/^Page size:\s+612 x 792 pts \(letter\)$/m);
  const text = execFileSync("pdftotext", ["-layout", target, "-"]).toString();
  expect(text.indexOf("First page")).toBeGreaterThanOrEqual(0);
  expect(text.indexOf("Second page")).toBeGreaterThan(text.indexOf("First page"));
  expect(text.indexOf("Third page")).toBeGreaterThan(text.indexOf("Second page"));
  await waitFor(async () => (await app.execute<unknown[]>("return window.__progress")).length === 3);
  expect(await app.execute("return window.__progress")).toEqual([
    { page: 1, pages: 3 },
    { page: 2, pages: 3 },
    { page: 3, pages: 3 },
  ]);
});

test("cancelling the save dialog answers null and writes nothing", async () => {
  const before = readdirSync(app.home);
  const exporting = app.call("invoke", "export_report_pdf", {
    title: "Cancelled",
    pageWidthPx: 816,
    pageHeightPx: 1056,
    images: [pagePicture("Never written")],
  });
  await cancelFileDialog(app.display.display, "Export Cancelled");
  expect(await exporting).toEqual({ ok: true, value: null });
  expect(readdirSync(app.home)).toEqual(before);
  expect(existsSync(join(app.home, "Cancelled.pdf"))).toBe(false);
});
