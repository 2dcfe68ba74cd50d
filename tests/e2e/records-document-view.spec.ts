import { expect, test } from "../support/gallery";

// The document view in Chromium, through the development gallery's document page: the
// demo order, company and item laid out by the local server's own schemas, so every section
// type, list adder and cell type the demo data uses is drawn by the production bundle.

const SECTION_TYPES = [
  "autocomplete_fragment",
  "card_fragment",
  "location_fragment",
  "select_fragment",
  "date_fragment",
  "dates_array_fragment",
  "text_fragment",
  "money_fragment",
  "textarea_fragment",
  "breadcrumbs_fragment",
  "table_fragment",
  "section_tabs",
  "tab_fragment",
  "url_fragment",
  "toggle_fragment",
  "section_break",
  "image_fragment",
  "number_fragment",
];

test("the demo order, company and item show every section type, list and cell type", async ({
  page,
  galleryUrl,
}) => {
  const problems: string[] = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  await page.goto(`${galleryUrl}/document.html`);
  const order = page.getByRole("region", { name: "Order", exact: true });
  const company = page.getByRole("region", { name: "Company", exact: true });

  for (const type of SECTION_TYPES) {
    await expect(page.locator(`.dv-slot[data-section-type="${type}"]`).first(), type).toBeVisible();
  }

  // The calculation sums the lines: 12 × 1.25 + 40 × 0.10.
  await expect(order.locator('[data-field-key="order_total"]')).toContainText("19.00");
  await expect(order.getByRole("table", { name: "Summary" })).toContainText("$19.00");
  await expect(order.locator(".dv-computed").first()).toHaveText("$15.00");

  // Lines: an item picked from the selector lands at the top, marked new.
  await order.getByRole("textbox", { name: "Add an item" }).fill("dean");
  await order.getByRole("listbox", { name: "Add an item results" }).getByRole("option").first().click();
  await expect(order.locator(".dv-card-list .dv-card").first().locator(".dv-new")).toHaveText("new");

  // Time: cards with an inner break table, the table with a running duration that ticks.
  await order.getByRole("tab", { name: "Time" }).click();
  await expect(order.locator(".dv-inner-table")).toContainText("Breaks");
  const running = order.locator(".dv-tab-list > .dv-list-table .dv-duration").nth(1);
  const first = await running.textContent();
  await expect(running).not.toHaveText(first ?? "", { timeout: 3000 });
  await order.getByRole("button", { name: "ADD TIME" }).click();
  await expect(order.locator(".dv-tab-list > .dv-list-table > tbody > tr")).toHaveCount(3);

  // Related: the entity choice enables the picker; rows open their records.
  await order.getByRole("tab", { name: "Related" }).click();
  await expect(order.getByRole("textbox", { name: "Find a contact or location" })).toBeDisabled();
  await order.getByRole("button", { name: "Item type" }).click();
  await order.getByRole("option", { name: "Contact" }).click();
  await expect(order.getByRole("textbox", { name: "Find a contact or location" })).toBeEnabled();
  await expect(order.locator(".dv-list-table")).toContainText("Contact");

  // Company locations: purpose letters, map buttons (disabled without an address), open links.
  const locations = company.locator(".dv-list-table");
  await expect(locations.locator("tbody tr td:nth-child(2)")).toHaveText(["S", "B", "Y"]);
  await expect(locations.getByRole("button", { name: "map" })).toHaveCount(3);
  await expect(locations.getByRole("button", { name: "map" }).nth(2)).toBeDisabled();
  await expect(company.getByRole("button", { name: "ADD LOCATION" })).toBeVisible();

  // The snapshot: read-only, with marks and no adders.
  const snapshot = page.getByRole("region", { name: "Order snapshot" });
  await expect(snapshot.locator(".dv-slot--changed").first()).toBeVisible();
  await expect(snapshot.getByRole("textbox")).toHaveCount(0);
  await expect(snapshot.getByRole("button", { name: /ADD|Drag|Remove/ })).toHaveCount(0);
  expect(problems).toEqual([]);
});

test("a narrow box lays its sections out in two columns", async ({ page, galleryUrl }) => {
  await page.goto(`${galleryUrl}/document.html`);
  const order = page.getByRole("region", { name: "Order", exact: true });
  await expect(order.locator(".dv-body")).toHaveAttribute("data-columns", "4");
  await order.getByRole("combobox").selectOption("420");
  await expect(order.locator(".dv-body")).toHaveAttribute("data-columns", "2");
  const status = order.locator('.dv-slot:has([data-field-key="order_status"])');
  const notes = order.locator('.dv-slot:has([data-field-key="order_notes"])');
  // Span 1 takes one of the two columns, span 4 both.
  const width = async (slot: typeof status) => (await slot.boundingBox())?.width ?? 0;
  const [one, four] = [await width(status), await width(notes)];
  expect(four / one).toBeGreaterThan(1.9);
  expect(four / one).toBeLessThan(2.3);
});
