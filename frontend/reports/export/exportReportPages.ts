import { invoke, listen } from "../../foundation/bridge";
import { fontsLoaded, nextFrame, nextFrames, yieldToEventLoop } from "../frameWaits";
import { PAGE_HEIGHT, PAGE_WIDTH } from "../view/pageGeometry";
import { exportSandbox } from "./exportSandbox";
import { base64Of, PagePictures } from "./pagePictures";
import { pageTextRuns, type TextRun } from "./pageTextRuns";

/** How far an export has come: pages drawn, then pages the desktop app has put into the PDF. */
export interface ExportProgress {
  stage: "pictures" | "pdf";
  done: number;
  total: number;
}

/** What the desktop app reports while it builds the PDF. */
export const EXPORT_PROGRESS_EVENT = "report:export-progress";

// Exports run one after another: they share the sandbox, and the desktop app takes one at a time.
let lastExport: Promise<unknown> = Promise.resolve();

/**
 * Each page as a PNG picture (base64) and its text runs. A page is drawn while the one
 * before it is still being encoded: its copy is laid out in the sandbox, its runs read,
 * its picture drawn; then the next page comes. The pictures are awaited in page order.
 */
async function drawPages(
  pages: HTMLElement[],
  onProgress: (progress: ExportProgress) => void,
): Promise<{ images: string[]; textRuns: TextRun[][] }> {
  const sandbox = exportSandbox();
  const pictures = new PagePictures();
  const encoded: Promise<string>[] = [];
  const textRuns: TextRun[][] = [];
  const started = performance.now();
  try {
    for (const [index, page] of pages.entries()) {
      const number = index + 1;
      // Input and painting get their turn between pages.
      await yieldToEventLoop();
      const start = performance.now();
      const copy = page.cloneNode(true) as HTMLElement;
      sandbox.replaceChildren(copy);
      await nextFrames(2);
      textRuns.push(pageTextRuns(copy));
      await nextFrame();
      const drawn = await pictures.draw(copy);
      if (!drawn) throw new Error(`toBlob returned null for page ${number}`);
      const picture = drawn.png.then(base64Of, () => {
        throw new Error(`toBlob returned null for page ${number}`);
      });
      picture.catch(() => {}); // awaited below, in order
      encoded.push(picture);
      // For profiles and the benchmark: the page's own time on this thread.
      performance.measure(`report export: page ${number}`, { start });
      onProgress({ stage: "pictures", done: number, total: pages.length });
    }
    const images = await Promise.all(encoded);
    performance.measure("report export: pictures", { start: started });
    sandbox.replaceChildren();
    return { images, textRuns };
  } finally {
    pictures.close();
  }
}

async function exportPages(
  exportName: string,
  pagesRoot: HTMLElement,
  onProgress: (progress: ExportProgress) => void,
): Promise<unknown> {
  await fontsLoaded();
  await nextFrames(2);
  // Only this view's pages: the measuring page is not a report page.
  const pages = [...pagesRoot.querySelectorAll<HTMLElement>(".report-page")];
  if (pages.length === 0) throw new Error("No .report-page elements found.");
  const { images, textRuns } = await drawPages(pages, onProgress);
  const stopListening = await listen<{ page: number; pages: number }>(EXPORT_PROGRESS_EVENT, ({ payload }) =>
    onProgress({ stage: "pdf", done: payload.page, total: payload.pages }),
  );
  const start = performance.now();
  try {
    return await invoke("export_report_pdf", {
      title: exportName,
      pageWidthPx: PAGE_WIDTH,
      pageHeightPx: PAGE_HEIGHT,
      images,
      textRuns,
    });
  } finally {
    performance.measure("report export: command", { start });
    stopListening();
    // The pictures are tens of megabytes for a long report: let go of them at once.
    images.length = 0;
    textRuns.length = 0;
  }
}

/**
 * Turns a report view's pages into PNG pictures, one by one in an off-screen sandbox,
 * and hands them to the desktop app, which asks where to save and writes the PDF.
 * Resolves with the written path, or null when the user cancelled; rejects with the
 * failure's text.
 */
export function exportReportPages(
  exportName: string,
  pagesRoot: HTMLElement,
  onProgress: (progress: ExportProgress) => void = () => {},
): Promise<unknown> {
  const next = lastExport.then(() => exportPages(exportName, pagesRoot, onProgress));
  lastExport = next.catch(() => {});
  return next;
}
