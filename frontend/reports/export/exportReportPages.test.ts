import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { exportReportPages } from "./exportReportPages";

// The export's steps around the picture drawing and the desktop app: which pages, in which
// order, drawn where, what the command gets and what the view hears. The drawing is
// replaced here (jsdom draws nothing); the desktop suite exports through the real one.
const drawn: { text: string; inSandbox: boolean; alone: boolean }[] = [];
let failPage: number | null = null;
let rejectPage: number | null = null;
let closed = 0;
vi.mock("./pagePictures", async (actual) => ({
  ...(await actual<typeof import("./pagePictures")>()),
  PagePictures: class {
    async draw(node: HTMLElement) {
      const sandbox = document.querySelector(".rp-export-sandbox");
      drawn.push({
        text: node.textContent ?? "",
        inSandbox: node.parentElement === sandbox,
        alone: sandbox?.childElementCount === 1,
      });
      if (drawn.length === failPage) return null;
      if (drawn.length === rejectPage) return { png: Promise.reject(new Error("encoder gone")) };
      return { png: Promise.resolve(new TextEncoder().encode(`png of ${node.textContent}`)) };
    }
    close() {
      closed++;
    }
  },
}));

type Handler = (event: { event: string; payload: unknown }) => void;
let handlers: Handler[];
let answer: (name: string, args: Record<string, unknown>) => Promise<unknown>;
const calls: { name: string; args: Record<string, unknown> }[] = [];
const exports = () => calls.filter((call) => call.name === "export_report_pdf").map((call) => call.args);

function pagesOf(...texts: string[]): HTMLElement {
  const root = document.createElement("div");
  root.innerHTML = `<div class="rp-measure"><div class="rp-paper">measuring</div></div>${texts
    .map((text) => `<div class="report-page">${text}</div>`)
    .join("")}`;
  document.body.appendChild(root);
  return root;
}

beforeEach(() => {
  drawn.length = 0;
  closed = 0;
  calls.length = 0;
  failPage = null;
  rejectPage = null;
  handlers = [];
  answer = async (name) => (name === "export_report_pdf" ? "/home/u/Weekly.pdf" : null);
  window.__QUORVEL__ = {
    invoke: vi.fn(async (name: string, args: Record<string, unknown> = {}) => {
      calls.push({ name, args });
      return answer(name, args);
    }),
    shell: vi.fn(),
    listen: (_event: string, handler: Handler) => {
      handlers.push(handler);
      return () => {
        handlers = handlers.filter((other) => other !== handler);
      };
    },
  };
});
afterEach(() => {
  delete window.__QUORVEL__;
  document.body.innerHTML = "";
});

describe("exportReportPages", () => {
  it("draws its own view's pages one by one in the sandbox, hands each over, then exports them", async () => {
    pagesOf("other report");
    const root = pagesOf("one", "two", "three");
    const progress: unknown[] = [];
    answer = async (name) => {
      if (name !== "export_report_pdf") return null;
      for (const handler of handlers)
        handler({ event: "report:export-progress", payload: { page: 1, pages: 3 } });
      return "/home/u/Weekly.pdf";
    };
    await expect(exportReportPages("Weekly", root, (step) => progress.push(step))).resolves.toBe(
      "/home/u/Weekly.pdf",
    );
    expect(drawn).toEqual(["one", "two", "three"].map((text) => ({ text, inSandbox: true, alone: true })));
    const exportId = calls[0]?.args.exportId;
    expect(typeof exportId).toBe("string");
    expect(calls).toEqual([
      ...["one", "two", "three"].map((text) => ({
        name: "stage_report_page",
        args: { exportId, image: btoa(`png of ${text}`), textRuns: [] },
      })),
      {
        name: "export_report_pdf",
        args: { title: "Weekly", pageWidthPx: 816, pageHeightPx: 1056, images: [], stagedPages: exportId },
      },
    ]);
    expect(progress).toEqual([
      { stage: "pictures", done: 1, total: 3 },
      { stage: "pictures", done: 2, total: 3 },
      { stage: "pictures", done: 3, total: 3 },
      { stage: "pdf", done: 1, total: 3 },
    ]);
    // Nobody listens any more, the sandbox is empty and the encoder gone.
    expect(handlers).toEqual([]);
    expect(document.querySelector(".rp-export-sandbox")?.childElementCount).toBe(0);
    expect(closed).toBe(1);
  });

  it("names each export's pages apart", async () => {
    const root = pagesOf("one");
    await exportReportPages("Weekly", root);
    await exportReportPages("Weekly", root);
    const [first, second] = exports();
    expect(first?.stagedPages).not.toBe(second?.stagedPages);
  });

  it.each([
    ["a view without pages", () => pagesOf(), "No .report-page elements found."],
    [
      "a page the renderer draws nothing for",
      () => {
        failPage = 2;
        return pagesOf("one", "two");
      },
      "toBlob returned null for page 2",
    ],
    [
      "a page the encoder gives no picture for",
      () => {
        rejectPage = 1;
        return pagesOf("one", "two");
      },
      "toBlob returned null for page 1",
    ],
  ])("fails for %s", async (_name, root, message) => {
    await expect(exportReportPages("Weekly", root())).rejects.toThrow(message);
    expect(exports()).toEqual([]);
  });

  it.each([
    ["the export", "export_report_pdf", "page 1: not a picture"],
    ["a page's handing over", "stage_report_page", "pages are too large"],
  ])("fails with the desktop app's text when %s fails", async (_name, failing, text) => {
    const root = pagesOf("one");
    answer = async (name) => (name === failing ? Promise.reject(text) : null);
    await expect(exportReportPages("Weekly", root)).rejects.toBe(text);
    if (failing === "stage_report_page") expect(exports()).toEqual([]);
  });

  it("shares one sandbox between exports and makes it again when it was taken out", async () => {
    const root = pagesOf("one");
    await exportReportPages("Weekly", root);
    const first = document.querySelector(".rp-export-sandbox");
    await exportReportPages("Weekly", root);
    expect(document.querySelectorAll(".rp-export-sandbox")).toHaveLength(1);
    expect(document.querySelector(".rp-export-sandbox")).toBe(first);
    first?.remove();
    await exportReportPages("Weekly", root);
    expect(document.querySelector(".rp-export-sandbox")).not.toBe(first);
    expect(document.querySelector(".rp-export-sandbox")?.getAttribute("aria-hidden")).toBe("true");
  });

  it("runs two exports one after the other", async () => {
    const first = pagesOf("a1", "a2");
    const second = pagesOf("b1");
    let release: (value: unknown) => void = () => {};
    answer = (name) =>
      name === "export_report_pdf" ? new Promise((resolve) => (release = resolve)) : Promise.resolve(null);
    const running = [exportReportPages("A", first), exportReportPages("B", second)];
    await vi.waitFor(() => expect(exports()).toHaveLength(1));
    expect(drawn.map((page) => page.text)).toEqual(["a1", "a2"]);
    answer = async (name) => (name === "export_report_pdf" ? "/b.pdf" : null);
    release("/a.pdf");
    await expect(Promise.all(running)).resolves.toEqual(["/a.pdf", "/b.pdf"]);
    expect(drawn.map((page) => page.text)).toEqual(["a1", "a2", "b1"]);
  });
});
