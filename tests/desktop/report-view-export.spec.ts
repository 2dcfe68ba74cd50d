import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { saveInFileDialog } from "../support/fileDialog";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";

// A report exported from its box in the real app: Export, the desktop's save dialog, the
// progress on the button, and a PDF whose pages, rendered by poppler, are the pages the
// screen shows, with their words found by text search in reading order.

let server: StartedServer;
let home: ReturnType<typeof homeForServer>;
let app: DesktopApp;
let work: string;

test.beforeAll(async () => {
  server = await startServer();
  home = homeForServer(server);
  app = await startSignedIn(server, home.home, { os_dock_capacity: "0" });
  work = mkdtempSync(join(tmpdir(), "quorvel-report-"));
});
test.afterAll(async () => {
  // GTK sometimes hands one more event to the file dialog it has already unrealised.
  await app?.stop([/gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT/]);
  await server?.stop();
  home?.remove();
  if (work) rmSync(work, { recursive: true, force: true });
});

const reportBox = `.os-box--float[aria-label="Order confirmation"]`;

/** Opens the first order's confirmation from its header menu; resolves with the order's number. */
async function openOrderConfirmation(): Promise<string> {
  await app.execute(`document.querySelector("[data-row-id]").click();`);
  await waitFor(() =>
    app.execute<boolean>(`return !!document.querySelector(".os-box--float header [aria-label=menu]")`),
  );
  await app.execute(`document.querySelector(".os-box--float header [aria-label=menu]").click();`);
  await waitFor(() =>
    app.execute<boolean>(
      `const item = [...document.querySelectorAll("[role=menuitem]")].find((e) => e.textContent === "Order confirmation");
       item?.click();
       return !!item;`,
    ),
  );
  await waitFor(() =>
    app.execute<boolean>(
      `return document.querySelectorAll(arguments[0] + " .report-page").length === 3`,
      reportBox,
    ),
  );
  return app.execute<string>(
    `return document.querySelector(arguments[0] + " .rp-report-title").textContent.split(" ").pop()`,
    reportBox,
  );
}

/**
 * What the screen shows of one report page, 816 x 1056: the box shows less than a page,
 * so the page is scrolled through its box and the visible strips are pasted together.
 */
async function screenPage(index: number, file: string): Promise<void> {
  const pieces: string[] = [];
  for (let offset = 0; offset < 1056; ) {
    const strip = await app.execute<{ x: number; y: number; top: number; height: number }>(
      `const [box, index, offset] = arguments;
       const scroller = document.querySelector(box + " .rp-scroll");
       const page = document.querySelectorAll(box + " .report-page")[index];
       scroller.scrollTop += page.getBoundingClientRect().top + offset - scroller.getBoundingClientRect().top;
       const shown = scroller.getBoundingClientRect(), at = page.getBoundingClientRect();
       const top = Math.max(shown.top, at.top), bottom = Math.min(shown.bottom, at.bottom);
       return { x: Math.round(at.left), y: Math.round(top), top: Math.round(top - at.top), height: Math.floor(bottom - top) };`,
      reportBox,
      index,
      offset,
    );
    // Two frames for the scroll to be painted.
    await app.executeAsync(`requestAnimationFrame(() => requestAnimationFrame(() => arguments[0]()))`);
    const shot = join(work, `shot-${index}-${strip.top}.png`);
    writeFileSync(shot, await app.screenshotPng());
    execFileSync("convert", [shot, "-crop", `816x${strip.height}+${strip.x}+${strip.y}`, "+repage", shot]);
    pieces.push(shot, "-geometry", `+0+${strip.top}`, "-composite");
    offset = strip.top + strip.height;
  }
  execFileSync("convert", ["-size", "816x1056", "xc:white", ...pieces, file]);
}

/**
 * Pixels of two pictures that differ by more than a fifth of the range once both are
 * softened by a one-pixel blur: the screen draws text at 1x, the PDF's picture is drawn at
 * 2x and scaled down, so glyph edges differ by a little everywhere; a missing line of
 * text, a shifted block or another page differ by thousands of pixels.
 */
function differingPixels(a: string, b: string): number {
  const softened = [a, b].map((file) => {
    const out = `${file}.soft.png`;
    execFileSync("convert", [file, "-blur", "0x1", out]);
    return out;
  });
  try {
    execFileSync("compare", ["-metric", "AE", "-fuzz", "20%", ...softened, "null:"], { stdio: "pipe" });
    return 0;
  } catch (error) {
    // compare exits with 1 when the pictures differ and prints the count on standard error.
    return Number.parseFloat(String((error as { stderr: Buffer }).stderr));
  }
}

interface ScreenWord {
  text: string;
  left: number;
  right: number;
  middle: number;
}

/** What a report page shows as text: its words in reading order, and where the screen draws each. */
function screenText(index: number): Promise<{ text: string; words: ScreenWord[] }> {
  return app.execute(
    `const [box, index] = arguments;
     const page = document.querySelectorAll(box + " .report-page")[index];
     const at = page.getBoundingClientRect();
     const words = [];
     const range = document.createRange();
     const walker = document.createTreeWalker(page, NodeFilter.SHOW_TEXT);
     for (let node = walker.nextNode(); node; node = walker.nextNode()) {
       for (const word of node.data.matchAll(/\\S+/g)) {
         range.setStart(node, word.index);
         range.setEnd(node, word.index + word[0].length);
         const r = range.getBoundingClientRect();
         words.push({ text: word[0], left: r.left - at.left, right: r.right - at.left, middle: (r.top + r.bottom) / 2 - at.top });
       }
     }
     return { text: page.innerText, words };`,
    reportBox,
    index,
  );
}

/** The words poppler finds on one page of the PDF, with their boxes in CSS pixels (96 per inch). */
function pdfWords(target: string, index: number): ScreenWord[] {
  const page = String(index + 1);
  const html = execFileSync("pdftotext", ["-bbox", "-f", page, "-l", page, target, "-"]).toString();
  const px = (points: string | undefined) => (Number(points) * 96) / 72;
  return [
    ...html.matchAll(
      /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g,
    ),
  ].map(([, xMin, yMin, xMax, yMax, text]) => ({
    text: (text ?? "")
      .replaceAll("&amp;", "&")
      .replaceAll("&lt;", "<")
      .replaceAll("&gt;", ">")
      .replaceAll("&quot;", '"'),
    left: px(xMin),
    right: px(xMax),
    middle: (px(yMin) + px(yMax)) / 2,
  }));
}

const uniqueByText = (words: ScreenWord[]) => {
  const counts = new Map<string, number>();
  for (const word of words) counts.set(word.text, (counts.get(word.text) ?? 0) + 1);
  return new Map(words.filter((word) => counts.get(word.text) === 1).map((word) => [word.text, word]));
};

/**
 * Text search finds every word page `index` shows, in the order the page reads, and a hit
 * is highlighted over the word in the picture: each word that stands once on the page lies
 * where the screen draws it.
 */
async function expectSearchableText(target: string, index: number): Promise<void> {
  const shown = await screenText(index);
  const page = String(index + 1);
  const found = execFileSync("pdftotext", ["-raw", "-f", page, "-l", page, target, "-"]).toString();
  // Words the PDF's runs set close together may come back joined: compare the letters.
  const letters = (text: string) => text.replace(/\s+/g, "");
  expect(letters(found)).toBe(letters(shown.text));

  const inPdf = uniqueByText(pdfWords(target, index));
  const onScreen = uniqueByText(shown.words);
  let compared = 0;
  for (const [text, word] of onScreen) {
    const hit = inPdf.get(text);
    if (!hit) continue;
    compared++;
    expect.soft(Math.abs(hit.left - word.left), `left edge of "${text}"`).toBeLessThan(2);
    expect.soft(Math.abs(hit.right - word.right), `right edge of "${text}"`).toBeLessThan(2);
    expect.soft(Math.abs(hit.middle - word.middle), `line of "${text}"`).toBeLessThan(4);
  }
  expect(compared).toBeGreaterThan(5);
}

test("a three-page report exported through the save dialog has the pages the screen shows", async () => {
  const number = await openOrderConfirmation();
  const folder = join(work, "exports");
  mkdirSync(folder);
  const target = join(folder, "confirmation.pdf");
  // Every text the Export button shows, in order.
  await app.execute(
    `window.__exportTexts = [];
     const button = [...document.querySelectorAll(arguments[0] + " .rp-controls button")].find((b) => b.textContent === "Export");
     new MutationObserver(() => {
       const texts = window.__exportTexts;
       if (texts[texts.length - 1] !== button.textContent) texts.push(button.textContent);
     }).observe(button, { subtree: true, childList: true, characterData: true });
     button.click();`,
    reportBox,
  );
  await saveInFileDialog(app.display.display, `Export Order ${number}`, target);
  await waitFor(
    async () => (await app.execute<string[]>("return window.__exportTexts")).at(-1) === "Export",
    60_000,
  );
  // The pages as they become pictures; the PDF's own pages may pass too quickly to be seen.
  const texts = await app.execute<string[]>("return window.__exportTexts");
  expect(texts.filter((text) => !text.includes("PDF"))).toEqual([
    "Exporting…",
    "Exporting… page 1/3",
    "Exporting… page 2/3",
    "Exporting… page 3/3",
    "Export",
  ]);

  const info = execFileSync("pdfinfo", [target]).toString();
  expect(info).toMatch(/^Pages:\s+3$/m);
  expect(info).toMatch(new RegExp(`^Title:\\s+Order ${number}$`, "m"));
  execFileSync("qpdf", ["--check", target]);
  for (let index = 0; index < 3; index++) await expectSearchableText(target, index);

  // Each page as poppler renders it at 96 dpi (816 x 1056) against the page on screen.
  execFileSync("pdftoppm", ["-r", "96", "-png", target, join(work, "pdf")]);
  const differing: number[] = [];
  for (let index = 0; index < 3; index++) {
    const screen = join(work, `screen-${index + 1}.png`);
    const printed = join(work, `pdf-${index + 1}.png`);
    await screenPage(index, screen);
    differing.push(differingPixels(screen, printed));
    await test.info().attach(`page ${index + 1} on screen`, { path: screen, contentType: "image/png" });
    await test.info().attach(`page ${index + 1} in the PDF`, { path: printed, contentType: "image/png" });
  }
  console.log(`pixels that differ from the screen, per page: ${differing.join(", ")}`);
  for (const count of differing) expect(count).toBeLessThan(1200);
});
