import { type Browser, chromium, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { chromiumLaunchOptions } from "../support/chromium";
import { printTable, summarise } from "../support/report";
import { accessTokenOf, chooseList, listRows } from "../support/workspacePage";

// The list view and the live connection in Chromium against the local server: a page of
// 500 rows to its first paint, scrolling it at 60 Hz, and a save by one user until the
// other user's list shows it. Asserts nothing.

const ROWS = 500;
const SAVES = 15;

async function signedIn(browser: Browser, server: StartedServer, email: string): Promise<Page> {
  const page = await (await browser.newContext({ viewport: { width: 1300, height: 820 } })).newPage();
  await signInInBrowser(page, server, { os_dock_capacity: "1" }, email);
  await chooseList(page, "Sales", "Companies");
  return page;
}

/** Every lookup page comes back with `ROWS` rows, copies of the server's own with ids of their own. */
async function serveLargePages(page: Page): Promise<void> {
  await page.route("**/api/getLookup", async (route) => {
    const response = await route.fetch();
    const answer = await response.json();
    const hits: Record<string, unknown>[] = answer.results?.hits ?? [];
    if (hits.length > 0) {
      answer.results.hits = Array.from({ length: ROWS }, (_, n) => ({
        ...hits[n % hits.length],
        _id: `bench-${n}`,
      }));
    }
    await route.fulfill({ response, json: answer });
  });
}

/** Milliseconds from pressing the "Orders" menu item until the frame after the 500 rows appeared. */
async function firstPaint(page: Page): Promise<number> {
  await page.locator(".os-section-menu__button").hover();
  const item = page.getByRole("menu", { name: "Sections" }).getByRole("region", { name: "Sales" });
  const handle = await item.getByRole("menuitem", { name: "Orders", exact: true }).elementHandle();
  return page.evaluate(
    ([button, rows]) =>
      new Promise<number>((resolve) => {
        const start = performance.now();
        (button as HTMLElement).click();
        const poll = () => {
          if (document.querySelectorAll("[data-row-id]").length === rows) {
            requestAnimationFrame(() => resolve(performance.now() - start));
          } else requestAnimationFrame(poll);
        };
        poll();
      }),
    [handle, ROWS] as const,
  );
}

/** Frame intervals while the list scrolls down by 40 pixels a frame for two seconds. */
async function scrollFrames(page: Page): Promise<number[]> {
  return page.evaluate(
    () =>
      new Promise<number[]>((resolve) => {
        const scroller = document.querySelector(".lc__scroll") as HTMLElement;
        const gaps: number[] = [];
        let last = performance.now();
        const end = last + 2000;
        const step = (time: number) => {
          gaps.push(time - last);
          last = time;
          scroller.scrollTop = (scroller.scrollTop + 40) % scroller.scrollHeight;
          if (time < end) requestAnimationFrame(step);
          else resolve(gaps.slice(1));
        };
        requestAnimationFrame(step);
      }),
  );
}

/** Wall-clock milliseconds from the saving request until the other page's row shows the new name. */
async function saveToScreen(
  saver: Page,
  watcher: Page,
  server: StartedServer,
  id: string,
  run: number,
): Promise<number> {
  const name = `Bench Supply ${run}`;
  const seen = watcher.evaluate(
    ([rowId, text]) =>
      new Promise<number>((resolve) => {
        const check = () => {
          const row = document.querySelector(`[data-row-id="${rowId}"]`);
          if (row?.textContent?.includes(text)) {
            requestAnimationFrame(() => resolve(performance.timeOrigin + performance.now()));
            return true;
          }
          return false;
        };
        if (check()) return;
        const observer = new MutationObserver(() => check() && observer.disconnect());
        observer.observe(document.body, { subtree: true, childList: true, characterData: true });
      }),
    [id, name] as const,
  );
  const token = await accessTokenOf(saver);
  const started = await saver.evaluate(
    async ([base, auth, documentId, text]) => {
      const post = (path: string, body: unknown) =>
        fetch(base + path, {
          method: "POST",
          headers: { "Content-Type": "application/json", Authorization: `Bearer ${auth}` },
          body: JSON.stringify(body),
        }).then((response) => response.json());
      const { box_config: _config, ...document } = await post("api/crudFetch", {
        document_id: documentId,
        entity: "company",
      });
      const start = performance.timeOrigin + performance.now();
      await post("api/crudEdit", { document: { ...document, company_name: text } });
      return start;
    },
    [server.baseUrl, token, id, name] as const,
  );
  return (await seen) - started;
}

test("list and live update benchmark", async () => {
  test.setTimeout(300_000);
  const server = await startServer();
  const browser = await chromium.launch(chromiumLaunchOptions());
  const rows: string[][] = [];
  try {
    const watcher = await signedIn(browser, server, "maya.ortiz@quorvel.local");
    const saver = await signedIn(browser, server, server.demoEmail);
    const id = (await listRows(watcher).nth(3).getAttribute("data-row-id")) ?? "";
    const fanOut: number[] = [];
    for (let run = 0; run < SAVES; run++) fanOut.push(await saveToScreen(saver, watcher, server, id, run));
    const live = summarise(fanOut.slice(1));
    rows.push([
      `save → other client's row, p50 / p95 of ${SAVES - 1}`,
      `${live.p50.toFixed(0)} / ${live.p95.toFixed(0)} ms`,
      "≤ 150 ms",
    ]);

    await serveLargePages(watcher);
    const paints: number[] = [];
    for (let run = 0; run < 6; run++) {
      await chooseList(watcher, "Sales", "Companies");
      paints.push(await firstPaint(watcher));
    }
    const paint = summarise(paints.slice(1));
    rows.push([
      `${ROWS}-row page → first paint (incl. request), p50 / p95 of ${paints.length - 1}`,
      `${paint.p50.toFixed(0)} / ${paint.p95.toFixed(0)} ms`,
      "≤ 100 ms",
    ]);
    const frames = summarise(await scrollFrames(watcher));
    rows.push([
      `${ROWS}-row list scrolled at 60 Hz, frame interval p50 / p95`,
      `${frames.p50.toFixed(1)} / ${frames.p95.toFixed(1)} ms`,
      "16.7 ms",
    ]);
  } finally {
    await browser.close();
    await server.stop();
  }
  printTable("Lists and live updates (Chromium, local server)", ["figure", "value", "target"], rows);
});
