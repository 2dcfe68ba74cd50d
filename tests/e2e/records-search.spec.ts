import { expect, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { boxField } from "../support/workspacePage";

// The top bar's search in Chromium against a real local server: a pause in typing sends
// one request, hits show their highlights, markup other than the highlight elements is
// text, and a chosen hit opens its record in a floating box.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

const searchBox = (page: Page) => page.getByRole("searchbox", { name: "Search records" });
const results = (page: Page) => page.getByRole("listbox", { name: "Search results" });

/** The search requests the page sends from now on, as they are sent. */
function sentSearches(page: Page): unknown[] {
  const sent: unknown[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith("api/searchMaster")) sent.push(request.postDataJSON());
  });
  return sent;
}

async function searchFor(page: Page, text: string): Promise<void> {
  await searchBox(page).pressSequentially(text, { delay: 40 });
  await expect(results(page)).toBeVisible();
}

test("the super search finds a company by its name and opens it in a floating box", async ({ page }) => {
  await page.clock.install();
  await signInInBrowser(page, server);
  await expect(page.locator("[data-row-id]").first()).toBeVisible();
  // The page's clock stands still while the text is typed, so the gaps between keys of a
  // busy machine are no pause; then it moves on by the search's delay.
  await page.clock.pauseAt(Date.now() + 1000);
  const sent = sentSearches(page);
  await searchBox(page).pressSequentially("lone star hard", { delay: 40 });
  await page.clock.runFor(199);
  expect(sent).toEqual([]);
  await page.clock.runFor(1);
  await page.clock.resume();
  await expect(results(page)).toBeVisible();
  expect(sent).toEqual([{ q: "lone star hard" }]);

  const hit = results(page)
    .getByRole("option")
    .filter({ has: page.locator(".os-super__entity", { hasText: /^Company$/ }) })
    .first();
  await expect(hit.locator(".os-super__title mark")).toHaveText(["Lone", "Star", "Hardware"]);
  const title = (await hit.locator(".os-super__title").textContent()) ?? "";
  expect(title).toMatch(/^Lone Star Hardware /);

  await hit.click();
  await expect(results(page)).toBeHidden();
  await expect(searchBox(page)).toHaveValue("");
  const box = page.locator(".os-box--float");
  await expect(box).toHaveCount(1);
  await expect(box.locator(".os-box__title")).toHaveText(title);
  await expect(boxField(box, "company_name").getByRole("textbox")).toHaveValue(title);
});

test("a name with markup other than mark or em shows that markup as text", async ({ page }) => {
  await signInInBrowser(page, server);
  await searchFor(page, "cable saddle");
  const hit = results(page).getByRole("option").filter({ hasText: "ELE-19000" });
  const pasted = "Cable Saddle <b>Heavy Duty</b> <i>3/4 in</i>";
  await expect(hit.locator(".os-super__title")).toHaveText(pasted);
  await expect(hit.locator(".os-super__title mark")).toHaveText(["Cable", "Saddle"]);
  await expect(hit.locator("b, i")).toHaveCount(0);

  await hit.click();
  await expect(page.locator(".os-box--float .os-box__title")).toHaveText(pasted);
  await expect(page.locator(".os-box--float b, .os-box--float i")).toHaveCount(0);
});
