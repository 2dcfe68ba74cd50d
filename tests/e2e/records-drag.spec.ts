import { expect, type Locator, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { boxField, chooseList, listRows, rowId, storedRecord } from "../support/workspacePage";

// Dragging between boxes in Chromium against a real local server: an item row of the
// lookup list dropped onto an order builds an order line by the server's drop rule, and
// a file dragged from one record's files panel moves to another record. Both are read
// back from the server after a reload.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

const rows = listRows;
const dock = (page: Page, side: "left" | "right") => page.locator(`[data-box-id="dock-${side}"]`);

/** The cards of a box's order lines, shown while its "Lines" tab is chosen. */
const lineCards = (box: Locator) => box.locator('[data-list-key="order_lines"] .dv-card');
const descriptionOf = (card: Locator) => boxField(card, "line_description").getByRole("textbox");
const tab = (box: Locator, name: string) => box.getByRole("tab", { name, exact: true });
/** Where a drag is released over a box: the middle of its record. */
const bodyOf = (box: Locator) => box.locator(".os-box__content");

async function centreOf(locator: Locator): Promise<{ x: number; y: number }> {
  const rect = await locator.boundingBox();
  if (!rect) throw new Error("not on screen");
  return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
}

/** Presses on `from`, moves onto `to` and waits there; the caller releases. */
async function dragOnto(page: Page, from: Locator, to: Locator) {
  await from.scrollIntoViewIfNeeded();
  const start = await centreOf(from);
  const end = await centreOf(to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(start.x + 20, start.y + 4, { steps: 4 });
  await page.mouse.move(end.x, end.y, { steps: 8 });
}

/** Shows a list by its section and title, e.g. ("Sales", "Orders"). */
async function showList(page: Page, list: string) {
  const [section, title] = list.split(" · ");
  await chooseList(page, section, title);
}

/** Opens a row of the list into a dock slot; answers the record's id. */
async function openInDock(page: Page, list: string, index: number, side: "left" | "right"): Promise<string> {
  await showList(page, list);
  const id = await rowId(rows(page).nth(index));
  await rows(page).nth(index).click();
  await expect(dock(page, side).locator("[data-field-key]").first()).toBeVisible();
  return id;
}

test("an item row dropped on an order builds an order line that a save keeps", async ({ page }) => {
  await signInInBrowser(page, server, { os_dock_capacity: "1" });
  const orderId = await openInDock(page, "Sales · Orders", 0, "left");
  const order = dock(page, "left");
  const linesBefore = ((await storedRecord(page, server.baseUrl, "order", orderId)).order_lines as unknown[])
    .length;
  await expect(lineCards(order)).toHaveCount(linesBefore);
  await tab(order, "Time").click();
  await expect(tab(order, "Time")).toHaveAttribute("aria-selected", "true");

  await showList(page, "Warehouse · Items");
  const item = rows(page).first();
  const itemName = (await item.locator('[data-column="item_name"]').textContent()) ?? "";

  await dragOnto(page, item, bodyOf(order));
  await expect(page.locator(".os-lot-ghost")).toBeVisible();
  await expect(order).toHaveAttribute("data-drop-target", "");
  // Hovering switches the order to the tab of the list that takes the drop.
  await expect(tab(order, "Lines")).toHaveAttribute("aria-selected", "true");
  await page.mouse.up();

  await expect(page.locator(".os-lot-ghost")).toHaveCount(0);
  await expect(order).not.toHaveAttribute("data-drop-target");
  // The new line comes first, built from the item and not yet saved.
  await expect(lineCards(order)).toHaveCount(linesBefore + 1);
  const line = lineCards(order).first();
  await expect(line.locator(".dv-new")).toHaveText("new");
  await expect(descriptionOf(line)).toHaveValue(itemName);
  await expect(boxField(line, "line_quantity").getByRole("spinbutton")).toHaveValue("1");
  // The click that ended the drag did not open the item.
  await expect(page.locator(".os-box--float")).toHaveCount(0);

  await order.getByRole("button", { name: "unsaved" }).click();
  await expect(order.getByRole("button", { name: "saved" })).toBeVisible();

  const savedLines = (await storedRecord(page, server.baseUrl, "order", orderId)).order_lines as Record<
    string,
    unknown
  >[];
  expect(savedLines).toHaveLength(linesBefore + 1);
  expect(savedLines[0]).toMatchObject({
    line_description: itemName,
    line_quantity: 1,
    line_item: { _id: expect.any(String) },
    _id: expect.any(String),
  });
  expect(savedLines[0]).not.toHaveProperty("temp");

  await page.reload();
  const reloadedLines = lineCards(dock(page, "left"));
  await expect(reloadedLines).toHaveCount(linesBefore + 1);
  await expect(descriptionOf(reloadedLines.first())).toHaveValue(itemName);
  await expect(reloadedLines.first().locator(".dv-new")).toHaveCount(0);
});

test("Escape ends a drag without dropping, and a row dropped on its own record's box adds nothing", async ({
  page,
}) => {
  await signInInBrowser(page, server, { os_dock_capacity: "1" });
  await openInDock(page, "Sales · Orders", 1, "left");
  const order = dock(page, "left");
  const linesBefore = await lineCards(order).count();

  await showList(page, "Warehouse · Items");
  await dragOnto(page, rows(page).first(), bodyOf(order));
  await expect(order).toHaveAttribute("data-drop-target", "");
  await page.keyboard.press("Escape");
  await expect(page.locator(".os-lot-ghost")).toHaveCount(0);
  await expect(order).not.toHaveAttribute("data-drop-target");
  await page.mouse.up();
  await expect(lineCards(order)).toHaveCount(linesBefore);
  await expect(order.locator(".dv-new")).toHaveCount(0);

  // No rule takes an order row onto an order, and the box shows the dragged record itself.
  await showList(page, "Sales · Orders");
  await dragOnto(page, rows(page).nth(1), bodyOf(order));
  await expect(page.locator(".os-lot-ghost")).toBeVisible();
  await expect(order).not.toHaveAttribute("data-drop-target");
  await page.mouse.up();
  await expect(lineCards(order)).toHaveCount(linesBefore);
  await expect(order.getByRole("button", { name: "saved" })).toBeVisible();
});

test("a line card dragged from one order's box onto another's is copied there, each drop a row of its own", async ({
  page,
}) => {
  // A narrow list column leaves both dock columns wide enough for their cards.
  await signInInBrowser(page, server, { os_dock_capacity: "2", os_data_left_width: "300" });
  await openInDock(page, "Sales · Orders", 2, "left");
  const targetId = await openInDock(page, "Sales · Orders", 3, "right");
  const from = dock(page, "left");
  const to = dock(page, "right");
  const linesBefore = ((await storedRecord(page, server.baseUrl, "order", targetId)).order_lines as unknown[])
    .length;
  await tab(to, "Time").click();

  const card = lineCards(from).first();
  const description = await descriptionOf(card).inputValue();
  const handle = card.getByRole("button", { name: "Drag" });
  for (let drop = 1; drop <= 2; drop++) {
    await dragOnto(page, handle, bodyOf(to));
    // The dragged card shows it is being dragged; the order under the pointer takes it on its lines' tab.
    await expect(card).toHaveAttribute("data-dragging", "true");
    await expect(to).toHaveAttribute("data-drop-target", "");
    await expect(tab(to, "Lines")).toHaveAttribute("aria-selected", "true");
    await page.mouse.up();
    await expect(card).not.toHaveAttribute("data-dragging");
    await expect(lineCards(to)).toHaveCount(linesBefore + drop);
  }
  const [first, second] = [lineCards(to).nth(0), lineCards(to).nth(1)];
  await expect(first.locator(".dv-new")).toHaveText("new");
  await expect(second.locator(".dv-new")).toHaveText("new");
  await expect(descriptionOf(second)).toHaveValue(description);
  // The two copies are two rows: editing one leaves the other.
  await descriptionOf(first).fill(`${description}, second box`);
  await expect(descriptionOf(second)).toHaveValue(description);
  // A copy: the source order keeps its line and stays saved.
  await expect(descriptionOf(card)).toHaveValue(description);
  await expect(from.getByRole("button", { name: "saved" })).toBeVisible();

  await to.getByRole("button", { name: "unsaved" }).click();
  await expect(to.getByRole("button", { name: "saved" })).toBeVisible();
  const saved = (await storedRecord(page, server.baseUrl, "order", targetId)).order_lines as Record<
    string,
    unknown
  >[];
  expect(saved).toHaveLength(linesBefore + 2);
  expect(saved.slice(0, 2).map((line) => line.line_description)).toEqual([
    `${description}, second box`,
    description,
  ]);
  expect(saved[0]?._id).not.toBe(saved[1]?._id);
  for (const line of saved.slice(0, 2)) expect(line).not.toHaveProperty("temp");
});

test("a contact without a company, dragged from its empty company card onto an order, is related to it", async ({
  page,
}) => {
  await signInInBrowser(page, server, { os_dock_capacity: "2", os_data_left_width: "300" });
  const orderId = await openInDock(page, "Sales · Orders", 4, "left");
  const order = dock(page, "left");
  await showList(page, "Sales · Contacts");
  await page.locator(".lc__header").getByRole("button", { name: "new", exact: true }).click();
  const contact = dock(page, "right");
  await boxField(contact, "contact_first_name").getByRole("textbox").fill("Dana");
  await boxField(contact, "contact_last_name").getByRole("textbox").fill("Dropwell");
  await contact.getByRole("button", { name: "unsaved" }).click();
  await expect(contact.getByRole("button", { name: "saved" })).toBeVisible();

  const slot = contact.locator('[data-section-type="card_fragment"] .dv-card--empty');
  await expect(slot).toContainText("No company");
  await dragOnto(page, slot.getByRole("button", { name: "Drag" }), bodyOf(order));
  await expect(page.locator(".os-lot-ghost")).toContainText("Dana Dropwell");
  await expect(slot).toHaveAttribute("data-dragging", "true");
  await expect(order).toHaveAttribute("data-drop-target", "");
  await expect(tab(order, "Related")).toHaveAttribute("aria-selected", "true");
  await page.mouse.up();
  await expect(slot).not.toHaveAttribute("data-dragging");

  const related = order.locator('[data-list-key="order_related"]');
  await expect(related.getByText("Dana Dropwell")).toBeVisible();
  await order.getByRole("button", { name: "unsaved" }).click();
  await expect(order.getByRole("button", { name: "saved" })).toBeVisible();
  const saved = (await storedRecord(page, server.baseUrl, "order", orderId)).order_related as Record<
    string,
    unknown
  >[];
  // The related row is the contact itself: its id opens it.
  expect(saved[0]).toMatchObject({ document_entity: "contact", document_title: "Dana Dropwell" });
  const relatedContact = await storedRecord(page, server.baseUrl, "contact", String(saved[0]?._id));
  expect(relatedContact).toMatchObject({ contact_first_name: "Dana", contact_last_name: "Dropwell" });
});

async function uploadFile(documentId: string, entity: string, name: string) {
  const auth = await fetch(`${server.baseUrl}api/auth`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: server.demoEmail, password: server.demoPassword }),
  });
  const { accessToken } = (await auth.json()) as { accessToken: string };
  const form = new FormData();
  form.append("folder_entity", entity);
  form.append("folder_document_id", documentId);
  form.append("file", new Blob(["moved between records"], { type: "text/plain" }), name);
  const answer = await fetch(`${server.baseUrl}api/addFile`, {
    method: "POST",
    headers: { Authorization: `Bearer ${accessToken}` },
    body: form,
  });
  expect(answer.status).toBe(200);
}

/** Opens the box's files panel afresh, which reads the record's files from the server. */
async function filesOf(page: Page, box: Locator): Promise<Locator> {
  const button = box.getByRole("button", { name: "files", exact: true });
  if (await box.locator(".os-files").isVisible()) await button.click();
  const fetched = page.waitForResponse((response) => response.url().endsWith("api/filesFetch"));
  await button.click();
  await fetched;
  return box.locator(".os-files");
}

test("a file dragged from one record's files onto another record moves there", async ({ page }) => {
  // A narrow list column leaves both dock columns wide enough for their footers.
  await signInInBrowser(page, server, { os_dock_capacity: "2", os_data_left_width: "300" });
  const fromId = await openInDock(page, "Sales · Companies", 0, "left");
  await openInDock(page, "Sales · Companies", 1, "right");
  const from = dock(page, "left");
  const to = dock(page, "right");
  await uploadFile(fromId, "company", "moving-notes.txt");

  const fromFiles = await filesOf(page, from);
  await expect(fromFiles.getByText("moving-notes.txt")).toBeVisible();
  await dragOnto(
    page,
    fromFiles.getByRole("button", { name: "Drag moving-notes.txt to another record" }),
    to,
  );
  await expect(to).toHaveAttribute("data-drop-target", "");
  const moved = page.waitForResponse((response) => response.url().endsWith("api/fileMove"));
  await page.mouse.up();
  expect((await moved).status()).toBe(200);

  await expect((await filesOf(page, to)).getByText("moving-notes.txt")).toBeVisible();
  await expect((await filesOf(page, from)).getByText("moving-notes.txt")).toHaveCount(0);

  await page.reload();
  await expect((await filesOf(page, dock(page, "right"))).getByText("moving-notes.txt")).toBeVisible();
  await expect((await filesOf(page, dock(page, "left"))).getByText("moving-notes.txt")).toHaveCount(0);
});
