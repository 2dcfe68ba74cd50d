import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { chooseList, listRows, sectionMenuButton } from "../support/workspacePage";

// The workspace's bars and list view against a real local server: the counters and their
// lists, the section menu, the view styles with the zone tree, and sorting from the panel.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

test("a link opened from the S- list opens its record and is marked seen", async ({ page }) => {
  await signInInBrowser(page, server, { os_dock_capacity: "0" });
  const links = page.getByRole("button", { name: "S-2" });
  await expect(links).toBeVisible();
  await expect(page.getByRole("button", { name: /^F-\d+$/ })).toBeVisible();
  await expect(page.getByRole("button", { name: /^R-\d+$/ })).toBeVisible();

  // Opening the flags list closes the links list.
  await links.click();
  const linkList = page.getByRole("dialog", { name: "Shared links" });
  await expect(linkList.getByRole("button")).toHaveCount(2);
  await page.getByRole("button", { name: /^F-\d+$/ }).click();
  await expect(linkList).toHaveCount(0);
  await expect(page.getByRole("dialog", { name: "Flags" }).getByRole("button").first()).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(page.getByRole("dialog", { name: "Flags" })).toHaveCount(0);

  await links.click();
  const seen = page.waitForRequest((request) => request.url().endsWith("api/linkSeen"));
  await linkList.getByRole("button").first().click();
  await seen;
  await expect(page.locator(".os-box--float")).toHaveCount(1);
  await expect(page.getByRole("button", { name: "S-1" })).toBeVisible();
});

test("the section menu stays open across a short gap and chooses the list", async ({ page }) => {
  await signInInBrowser(page, server);
  await expect(sectionMenuButton(page)).toHaveText("Orders");
  await sectionMenuButton(page).hover();
  const menu = page.getByRole("menu", { name: "Sections" });
  await expect(menu).toBeVisible();
  // Out and straight back in: the drop-down stays.
  await page.mouse.move(600, 400);
  await sectionMenuButton(page).hover();
  await page.waitForTimeout(300);
  await expect(menu).toBeVisible();
  await page.mouse.move(600, 400);
  await expect(menu).toHaveCount(0);
  await chooseList(page, "Warehouse", "Locations");
});

test("the zone tree walks down and back, and sorting in the panel lights the filter button", async ({
  page,
}) => {
  await signInInBrowser(page, server, { os_dock_capacity: "1" });
  await chooseList(page, "Warehouse", "Locations");

  // Sort by city: the filter button lights up even without a filter.
  const filterButton = page.getByRole("button", { name: "Filter", exact: true });
  await expect(filterButton).toHaveAttribute("aria-pressed", "false");
  await filterButton.click();
  const panel = page.getByRole("dialog", { name: "Filter" });
  await panel.getByRole("button", { name: "City" }).click();
  await expect(panel.getByRole("button", { name: "DESC" })).toBeVisible();
  await panel.getByRole("button", { name: "DESC" }).click();
  await expect(panel.getByRole("button", { name: "ASC" })).toBeVisible();
  const sent = page.waitForRequest((request) => request.url().endsWith("api/updateLookup"));
  await panel.getByRole("button", { name: "Apply" }).click();
  expect((await sent).postDataJSON().filter).toMatchObject({
    lookup_sort_key: "location_city",
    lookup_sort_direction: 1,
  });
  await expect(filterButton).toHaveAttribute("aria-pressed", "true");
  await expect(listRows(page).first()).toBeVisible();

  await page.getByRole("button", { name: "List menu" }).click();
  await page.getByRole("menuitemradio", { name: "Zones" }).click();
  const trail = page.getByRole("navigation", { name: "Zone path" });
  await expect(trail.getByRole("button", { name: "ALL ZONES" })).toBeDisabled();
  const top = page.locator(".lc__zone-enter");
  await expect(top).toHaveCount(3);
  await top.filter({ hasText: "Dallas Central Warehouse" }).click();
  await expect(page.locator(".lc__zone-enter")).toHaveText([/Aisle 1/, /Aisle 2/, /Aisle 3/]);
  await page.locator(".lc__zone-enter").first().click();
  await expect(page.locator(".lc__zone-enter")).toHaveText([/Bay 1/, /Bay 2/]);
  await trail.getByRole("button", { name: "Dallas Central Warehouse", exact: true }).click();
  await expect(page.locator(".lc__zone-enter")).toHaveCount(3);
  await trail.getByRole("button", { name: "ALL ZONES" }).click();
  await expect(page.locator(".lc__zone-enter")).toHaveCount(3);
});
