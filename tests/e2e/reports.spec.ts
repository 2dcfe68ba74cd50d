import { expect, type Locator, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { accessTokenOf } from "../support/workspacePage";

// Reports in Chromium against a real local server: a record's report opened from its header
// menu, shop-table cells toggled, saved and there again after a reload; a list's report
// opened from the list menu and laid out on pages by the measured heights of its blocks.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

async function openFirstOrderReport(page: Page, report: string): Promise<{ box: Locator; orderId: string }> {
  await page.locator("[data-row-id]").first().click();
  const order = page.locator(".os-box--float").first();
  const orderId = (await order.getAttribute("data-box-id")) ?? "";
  await order.locator("header").getByRole("button", { name: "menu" }).click();
  await order.getByRole("menuitem", { name: report }).click();
  const box = page.locator(`.os-box--float[aria-label="${report}"]`);
  await expect(box.locator(".report-page").first()).toBeVisible();
  return { box, orderId };
}

const pickedCell = (box: Locator, field: string) => box.locator(`.report-page [data-field="${field}"]`);
const saveButton = (box: Locator) => box.locator(".rp-controls__save");

test("a pick sheet's cells toggle, save and are there again after a reload", async ({ page }) => {
  await signInInBrowser(page, server, { os_dock_capacity: "0" });
  const { box, orderId } = await openFirstOrderReport(page, "Pick sheet");
  await expect(box.getByRole("button", { name: "Export" })).toBeEnabled();
  await expect(saveButton(box)).toHaveText("saved");
  await expect(box.locator(".rp-footer").first()).toContainText(/Pick sheet SO-\d+\s*1/);

  // Toggled twice, a cell is back where it was: the copies compare by content.
  await pickedCell(box, "short_shipped").click();
  await expect(pickedCell(box, "short_shipped")).toHaveText("X");
  await expect(saveButton(box)).toHaveText("unsaved");
  await pickedCell(box, "picked_1").click();
  await pickedCell(box, "picked_1").click();
  await expect(pickedCell(box, "picked_1")).toHaveText("");
  await expect(saveButton(box)).toHaveText("unsaved");

  const saved = page.waitForResponse((response) => response.url().endsWith("api/reportSave"));
  await saveButton(box).click();
  expect((await (await saved).json()).reportDoc).toMatchObject({ short_shipped: true, picked_1: false });
  await expect(saveButton(box)).toHaveText("saved");

  await page.reload();
  // Report boxes are not kept across a reload: open it again from the order.
  await page.getByRole("toolbar", { name: "Minimised boxes" }).getByRole("button").first().click();
  const order = page.locator(`.os-box--float[data-box-id="${orderId}"]`);
  await order.locator("header").getByRole("button", { name: "menu" }).click();
  await order.getByRole("menuitem", { name: "Pick sheet" }).click();
  const again = page.locator('.os-box--float[aria-label="Pick sheet"]');
  await expect(pickedCell(again, "short_shipped")).toHaveText("X");
  await expect(saveButton(again)).toHaveText("saved");

  const stored = await fetch(`${server.baseUrl}api/reportFetch`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${await accessTokenOf(page)}` },
    body: JSON.stringify({ report_name: "pick_sheet", document_id: orderId }),
  });
  expect((await stored.json()).reportDoc).toMatchObject({ short_shipped: true, picked_1: false });
});

test("a list's report is laid out on pages by its blocks' measured heights", async ({ page }) => {
  await signInInBrowser(page, server, { os_dock_capacity: "0" });
  await page.getByRole("button", { name: "List menu" }).click();
  await page.getByRole("menuitem", { name: "Sales overview" }).click();
  const box = page.locator('.os-box--float[aria-label="Sales overview"]');
  await expect(box.locator(".report-page").first()).toBeVisible();
  const layout = await box.evaluate((element) =>
    [...element.querySelectorAll<HTMLElement>(".report-page")].map((reportPage) => {
      const pageBox = reportPage.getBoundingClientRect();
      const blocks = [...reportPage.querySelectorAll<HTMLElement>(".rp-content > .rp-block")];
      const last = blocks[blocks.length - 1]?.getBoundingClientRect();
      return {
        height: pageBox.height,
        blocks: blocks.length,
        contentBottom: last ? last.bottom - pageBox.top : 0,
        tooTall: reportPage.querySelector(".rp-table--too-tall") !== null,
        charts: reportPage.querySelectorAll(".rp-figure:not(:has(.rp-table))").length,
        number: reportPage.querySelector(".rp-footer__number")?.textContent,
        title: reportPage.querySelector(".rp-footer__title")?.textContent,
      };
    }),
  );
  expect(layout.length).toBeGreaterThanOrEqual(4);
  layout.forEach((reportPage, index) => {
    expect(reportPage.height).toBe(1056);
    expect(reportPage.number).toBe(String(index + 1));
    expect(reportPage.title).toBe("Sales overview");
    // Every page's blocks end above the footer: 1056 - 64 padding - 32 footer.
    expect(reportPage.contentBottom).toBeLessThanOrEqual(960);
  });
  // The appendix table is taller than a page: alone on its page, and the notes after it start another.
  const tall = layout.findIndex((reportPage) => reportPage.tooTall);
  expect(tall).toBeGreaterThan(0);
  expect(layout[tall]?.blocks).toBe(1);
  expect(layout[tall + 1]?.blocks).toBeGreaterThan(0);
  // One chart of each of the six kinds.
  expect(layout.reduce((sum, reportPage) => sum + reportPage.charts, 0)).toBe(6);
});
