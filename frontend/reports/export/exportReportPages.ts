import { invoke, listen } from "../../foundation/bridge";
import { fontsLoaded, nextFrame, nextFrames, yieldToEventLoop } from "../frameWaits";
import { PAGE_HEIGHT, PAGE_WIDTH } from "../view/pageGeometry";
import { exportSandbox } from "./exportSandbox";
import { base64Of, PagePictures } from "./pagePictures";
import { pageTextRuns } from "./pageTextRuns";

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
 * Each page drawn and handed to the desktop app, which keeps it for the export
 * `exportId`: a page is drawn while the one before it is still being encoded (its copy
 * laid out in the sandbox, its runs read, its picture drawn), and the pictures are handed
 * over in page order as they are ready, one call each: one call holding every page held
 * the page's thread for most of a second while the bridge serialised it.
 */
async function stagePages(
  pages: HTMLElement[],
  exportId: string,
  onProgress: (progress: ExportProgress) => void,
): Promise<void> {
  const sandbox = exportSandbox();
  const pictures = new PagePictures();
  let staged: Promise<unknown> = Promise.resolve();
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
      const reading = performance.now();
      const textRuns = pageTextRuns(copy);
      performance.measure("report export: text runs", { start: reading });
      await nextFrame();
      const drawn = await pictures.draw(copy);
      if (!drawn) throw new Error(`toBlob returned null for page ${number}`);
      const picture = drawn.png.then(base64Of, () => {
        throw new Error(`toBlob returned null for page ${number}`);
      });
      staged = Promise.all([staged, picture]).then(([, image]) =>
        invoke("stage_report_page", { exportId, image, textRuns }),
      );
      staged.catch(() => {}); // awaited below, or by the next page's staging
      // For profiles and the benchmark: the page's own time on this thread.
      performance.measure(`report export: page ${number}`, { start });
      onProgress({ stage: "pictures", done: number, total: pages.length });
    }
    await staged;
    performance.measure("report export: pictures", { start: started });
    sandbox.replaceChildren();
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
  const exportId = crypto.randomUUID();
  await stagePages(pages, exportId, onProgress);
  const stopListening = await listen<{ page: number; pages: number }>(EXPORT_PROGRESS_EVENT, ({ payload }) =>
    onProgress({ stage: "pdf", done: payload.page, total: payload.pages }),
  );
  const start = performance.now();
  try {
    // The staged pages come first; the command lets go of them whatever the outcome.
    return await invoke("export_report_pdf", {
      title: exportName,
      pageWidthPx: PAGE_WIDTH,
      pageHeightPx: PAGE_HEIGHT,
      images: [],
      stagedPages: exportId,
    });
  } finally {
    performance.measure("report export: command", { start });
    stopListening();
  }
}

/**
 * Turns a report view's pages into PNG pictures, one by one in an off-screen sandbox,
 * and hands them to the desktop app, which then asks where to save and writes the PDF.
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
