import { expect, type Locator, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { storedRecord } from "../support/workspacePage";

// The field widgets in record boxes, in Chromium against a real local server: a field of
// every type the demo schemas use is edited with its widget, saved, and read back from the
// server after a reload.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

const field = (box: Locator, key: string, type?: string) =>
  box.locator(`[data-field-key="${key}"]${type ? `[data-field-type="${type}"]` : ""}`);

type Opened = { box: Locator; record: Record<string, unknown> };

/** Opens a search hit in a floating box; answers the box and the record it loaded. */
async function openFromSearch(page: Page, text: string, entity: string): Promise<Opened> {
  await page.getByRole("searchbox", { name: "Search records" }).fill(text);
  const loaded = page.waitForResponse((response) => response.url().endsWith("api/crudFetch"));
  await page
    .getByRole("listbox", { name: "Search results" })
    .getByRole("option")
    .filter({ has: page.locator(".os-super__entity", { hasText: new RegExp(`^${entity}$`) }) })
    .first()
    .click();
  const record = (await (await loaded).json()) as Record<string, unknown>;
  const box = page.locator(".os-box--float").last();
  await expect(box.locator("[data-field-key]").first()).toBeVisible();
  return { box, record };
}

/** The opened record as the server stored it. */
const savedRecord = (page: Page, entity: string, opened: Opened) =>
  storedRecord(page, server.baseUrl, entity, String(opened.record._id));

/** Reloads the page and restores the floating box, which a reload brings back minimised. */
async function reloadAndRestore(page: Page): Promise<Locator> {
  await page.reload();
  await page.getByRole("toolbar", { name: "Minimised boxes" }).getByRole("button").first().click();
  const box = page.locator(".os-box--float").last();
  await expect(box.locator("[data-field-key]").first()).toBeVisible();
  return box;
}

async function save(box: Locator) {
  await box.getByRole("button", { name: "unsaved" }).click();
  await expect(box.getByRole("button", { name: "saved" })).toBeVisible();
}

test("a company's text, address, selects, toggle, picker, card and notes edit, save and reload", async ({
  page,
}) => {
  await signInInBrowser(page, server, { os_dock_capacity: "0" });
  const opened = await openFromSearch(page, "lone star hardware", "Company");
  const { box, record: before } = opened;

  await field(box, "company_phone").getByRole("textbox").fill("(512) 555-0199");
  await field(box, "company_website").getByRole("textbox").fill("lonestar.example");
  await expect(field(box, "company_website").getByRole("button", { name: "Open in browser" })).toBeVisible();

  await field(box, "company_terms").getByRole("button", { name: "Terms", exact: true }).click();
  await field(box, "company_terms").getByRole("option", { name: "Net 60" }).click();
  await expect(field(box, "company_terms").getByRole("button", { name: "Terms", exact: true })).toHaveText(
    "Net 60",
  );

  const tags = field(box, "document_tags");
  await tags.getByRole("button", { name: "Clear Tags" }).click();
  await tags.getByRole("button", { name: "Tags", exact: true }).click();
  await tags.getByRole("option", { name: "Retail" }).click();
  await tags.getByRole("option", { name: "Contractor" }).click();
  await expect(tags.locator(".sw-tag")).toHaveText(["Retail", "Contractor"]);

  const state = field(box, "company_state");
  await state.getByRole("button", { name: "State", exact: true }).click();
  await state.getByRole("textbox", { name: "Search State" }).fill("texa");
  await state.getByRole("option", { name: "Texas" }).click();

  const taxExempt = field(box, "company_tax_exempt").getByRole("switch");
  await taxExempt.click();

  // The billing address: the card is removed, and the picker chooses another location.
  await field(box, "company_billing_location", "location_fragment")
    .getByRole("button", { name: "Remove Billing address" })
    .click();
  const picker = field(box, "company_billing_location", "autocomplete_fragment");
  await picker.getByRole("textbox", { name: "Billing address" }).fill("dock");
  const choice = picker.getByRole("option").first();
  const chosenTitle = (await choice.locator(".os-hit__title").textContent()) ?? "";
  await choice.click();
  // A chosen location shows as its card in place of the picker.
  await expect(picker).toHaveCount(0);
  await expect(field(box, "company_billing_location", "location_fragment").locator("address")).toBeVisible();

  await field(box, "company_notes").getByRole("textbox").fill("Gate code 4411.\nCall ahead.");
  await save(box);

  const reloaded = await reloadAndRestore(page);
  const saved = await savedRecord(page, "company", opened);
  expect(saved).toMatchObject({
    company_phone: "(512) 555-0199",
    company_website: "lonestar.example",
    company_terms: "net60",
    document_tags: ["retail", "contractor"],
    company_state: "TX",
    company_tax_exempt: !before.company_tax_exempt,
    company_billing_location: { document_title: chosenTitle },
    company_notes: "Gate code 4411.\nCall ahead.",
  });
  await expect(field(reloaded, "company_phone").getByRole("textbox")).toHaveValue("(512) 555-0199");
  await expect(
    field(reloaded, "company_state").getByRole("button", { name: "State", exact: true }),
  ).toHaveText("Texas");
});

test("an order's status, dates with and without time, number and text edit, save and reload", async ({
  page,
}) => {
  await signInInBrowser(page, server, { os_dock_capacity: "0" });
  const opened = await openFromSearch(page, "SO", "Order");
  const { box } = opened;

  const status = field(box, "order_status");
  await status.getByRole("button", { name: "Status", exact: true }).click();
  await status.getByRole("option", { name: "Picking" }).click();

  // A date: the 15th of the month the calendar opens on, noon on the user's clock.
  const orderDate = field(box, "order_date");
  await orderDate.getByRole("button", { name: "Order date", exact: true }).click();
  const monthTitle = (await orderDate.locator(".sw-calendar__title").textContent()) ?? "";
  await orderDate.locator(".sw-calendar__day:not([disabled])", { hasText: /^15$/ }).click();
  const [monthName, year] = monthTitle.split(" ");
  const month = new Date(`${monthName} 1, ${year}`).getMonth() + 1;
  await expect(orderDate.getByRole("button", { name: "Order date", exact: true })).toHaveText(
    `${String(month).padStart(2, "0")}/15/${year}`,
  );

  // With time: the 10th at 3:00 PM, then the zone moves from CT to MT: 4:00 PM in Chicago.
  const due = field(box, "order_due_date");
  await due.getByRole("button", { name: "Deliver by", exact: true }).click();
  await due.locator(".sw-calendar__day:not([disabled])", { hasText: /^10$/ }).click();
  await due.getByRole("combobox", { name: "Hour" }).selectOption("3");
  await due.getByRole("combobox", { name: "Minute" }).selectOption("0");
  if ((await due.getByRole("button", { name: "AM or PM" }).textContent()) === "AM")
    await due.getByRole("button", { name: "AM or PM" }).click();
  await expect(due.getByRole("button", { name: "Time zone" })).toHaveText("CT");
  await due.getByRole("button", { name: "Time zone" }).click();
  await expect(due.getByRole("button", { name: "Time zone" })).toHaveText("MT");
  await expect(due.getByRole("button", { name: "Deliver by", exact: true })).toHaveText(
    /^\d+\/10 {2}4:00 PM CT$/,
  );
  // A press outside closes the picker (the status label, beside it and clear of its pop-up).
  await field(box, "order_status").locator(".sw-field__label").click();
  await expect(due.getByRole("dialog")).toHaveCount(0);

  // A follow-up call on the 12th at 2:30 PM CT: the day and the time are one entry, added by "Add".
  const followUps = field(box, "order_follow_ups");
  const callsBefore = await followUps.locator(".sw-dates tr").count();
  await followUps.getByRole("button", { name: "Add to Follow-up calls", exact: true }).click();
  await followUps.locator(".sw-calendar__day:not([disabled])", { hasText: /^12$/ }).click();
  await followUps.getByRole("combobox", { name: "Hour" }).selectOption("2");
  await followUps.getByRole("combobox", { name: "Minute" }).selectOption("30");
  await followUps.getByRole("button", { name: "AM or PM" }).click();
  await expect(followUps.locator(".sw-dates tr")).toHaveCount(callsBefore);
  await followUps.getByRole("button", { name: "Add", exact: true }).click();
  await expect(followUps.locator(".sw-dates tr")).toHaveCount(callsBefore + 1);
  await expect(followUps.getByRole("dialog")).toHaveCount(0);

  await field(box, "order_po_number").getByRole("textbox").fill("PO-77001");
  await expect(field(box, "order_total").locator(".sw-field__value")).toHaveText(/^\d{1,3}(,\d{3})*\.\d{2}$/);
  await save(box);

  const reloaded = await reloadAndRestore(page);
  const saved = await savedRecord(page, "order", opened);
  expect(saved.order_status).toBe("picking");
  expect(saved.order_po_number).toBe("PO-77001");
  expect(new Date(String(saved.order_date)).getDate()).toBe(15);
  const calls = (saved.order_follow_ups as string[]).map((call) =>
    new Intl.DateTimeFormat("en-US", {
      timeZone: "America/Chicago",
      hour: "numeric",
      minute: "2-digit",
      day: "numeric",
    }).format(new Date(call)),
  );
  expect(calls).toContain("12, 2:30 PM");
  await expect(field(reloaded, "order_follow_ups").locator(".sw-dates tr")).toHaveCount(calls.length);
  const deliverBy = new Date(String(saved.order_due_date));
  expect(
    new Intl.DateTimeFormat("en-US", {
      timeZone: "America/Denver",
      hour: "numeric",
      minute: "2-digit",
      day: "numeric",
    }).format(deliverBy),
  ).toBe("10, 3:00 PM");
  await expect(
    field(reloaded, "order_due_date").getByRole("button", { name: "Deliver by", exact: true }),
  ).toHaveText(/^\d+\/10 {2}4:00 PM CT$/);
});
