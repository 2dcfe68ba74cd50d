import { type Browser, type BrowserContext, expect, type Locator, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { chooseList, listRows, rowId } from "../support/workspacePage";

// The footer bar and side panels of a record box, with two users on one real local server:
// what one does in a panel reaches the other's box through the live connection.

const salesEmail = "maya.ortiz@quorvel.local";
let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

interface User {
  context: BrowserContext;
  page: Page;
}

/** A page of its own browser context, signed in as `email`, with one dock column and the orders list. */
async function userPage(browser: Browser, email: string): Promise<User> {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signInInBrowser(page, server, { os_dock_capacity: "1", os_data_left_width: "420" }, email);
  await chooseList(page, "Sales", "Orders");
  return { context, page };
}

/** Opens the order of the n-th list row in the left dock slot; answers the box and the order's id. */
async function dockOrder(page: Page, index: number): Promise<{ box: Locator; id: string }> {
  const row = listRows(page).nth(index);
  const id = await rowId(row);
  await row.click();
  const box = page.locator('[data-box-id="dock-left"]');
  await expect(box.locator('[data-field-key="order_notes"]')).toBeVisible();
  return { box, id };
}

const footer = (box: Locator) => box.locator(".os-box__footer");
const panel = (box: Locator, title: string) => box.getByRole("complementary", { name: title });

async function chooseFromFooterMenu(box: Locator, item: string): Promise<void> {
  await footer(box).getByRole("button", { name: "menu" }).click();
  await box.getByRole("menuitem", { name: item, exact: true }).click();
}

async function saveNotes(box: Locator, text: string): Promise<void> {
  await box.locator('[data-field-key="order_notes"]').getByRole("textbox").fill(text);
  await box.getByRole("button", { name: "unsaved", exact: true }).click();
  await expect(box.getByRole("button", { name: "saved", exact: true })).toBeVisible();
}

test("a posted note becomes the last note in both users' footers, shown as text", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const { box: boxA } = await dockOrder(a.page, 0);
  const { box: boxB } = await dockOrder(b.page, 0);
  const notesButtonB = footer(boxB).getByRole("button", { name: "notes" });
  await expect(notesButtonB).toHaveText("add note");

  await footer(boxA).getByRole("button", { name: "notes" }).click();
  const notes = panel(boxA, "Notes");
  await expect(notes.getByText("No notes yet")).toBeVisible();
  const markup = "<b>Ship</b> <img src=x onerror=alert(1)>\nafter lunch";
  await notes.getByRole("textbox", { name: "Note" }).fill(markup);
  await notes.getByRole("button", { name: "Add" }).click();

  await expect(notes.locator(".os-notes__text")).toHaveText(markup);
  await expect(notes.locator(".os-notes__text b, .os-notes__text img")).toHaveCount(0);
  await expect(notes.getByRole("textbox", { name: "Note" })).toHaveValue("");
  await expect(footer(boxA).getByRole("button", { name: "notes" })).toHaveText("AQ now: <b>Ship</b> <im…");
  await expect(notesButtonB).toHaveText("AQ now: <b>Ship</b> <im…");

  // The other user reads the same note in the panel.
  await notesButtonB.click();
  await expect(panel(boxB, "Notes").locator(".os-notes__text")).toHaveText(markup);
  await expect(panel(boxB, "Notes")).toContainText("Avery Quinn");
  await a.context.close();
  await b.context.close();
});

test("a task is added, edited and removed through the tasks panel; the footer follows", async ({
  browser,
}) => {
  const a = await userPage(browser, server.demoEmail);
  const { box } = await dockOrder(a.page, 3);
  const taskButton = footer(box).getByRole("button", { name: "tasks" });
  await expect(taskButton).toHaveText("add task");
  const closeTasks = async () => {
    const saved = a.page.waitForResponse((response) => response.url().endsWith("api/remindersEdit"));
    await panel(box, "Tasks").getByRole("button", { name: "Tasks" }).click();
    expect((await saved).status()).toBe(200);
  };

  await taskButton.click();
  const tasks = panel(box, "Tasks");
  await expect(tasks.getByRole("textbox", { name: "Notes" })).toHaveCount(1);
  await tasks.getByRole("button", { name: "Due Date", exact: true }).click();
  const calendar = tasks.getByRole("dialog", { name: "Due Date calendar" });
  await calendar.getByRole("button", { name: "Next month" }).click();
  await calendar.getByRole("button", { name: "15", exact: true }).click();
  await tasks.getByRole("button", { name: "Due Date", exact: true }).click();
  await expect(calendar).toHaveCount(0);
  await tasks.getByRole("textbox", { name: "Assigned" }).fill("maya");
  await tasks.getByRole("option").filter({ hasText: "Maya Ortiz" }).click();
  await tasks.getByRole("textbox", { name: "Notes" }).fill("confirm the delivery window");
  await closeTasks();
  await expect(taskButton).toHaveText(/^MO: \d+d$/);

  await taskButton.click();
  await expect(tasks.getByRole("textbox", { name: "Notes" })).toHaveValue("confirm the delivery window");
  await expect(tasks.getByRole("textbox", { name: "Assigned" })).toHaveValue("Maya Ortiz");
  await tasks.getByRole("textbox", { name: "Notes" }).fill("call before delivery");
  await closeTasks();
  await taskButton.click();
  await expect(tasks.getByRole("textbox", { name: "Notes" })).toHaveValue("call before delivery");

  await tasks.getByRole("button", { name: "Clear Due Date" }).click();
  await expect(tasks.getByText('No reminders. Click "new" to add one.')).toBeVisible();
  await closeTasks();
  await expect(taskButton).toHaveText("add task");
  await taskButton.click();
  await expect(tasks.getByRole("textbox", { name: "Notes" })).toHaveValue("");
  await a.context.close();
});

test("a lock taken by one user shows as a padlock in the other's footer, with no lock for them", async ({
  browser,
}) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const { box: boxA } = await dockOrder(a.page, 1);
  const { box: boxB } = await dockOrder(b.page, 1);

  await chooseFromFooterMenu(boxA, "Lock");
  const padlock = footer(boxB).getByRole("img", { name: "Locked by Avery Quinn" });
  await expect(padlock).toBeVisible();
  await padlock.hover();
  await expect(b.page.getByText("Avery Quinn", { exact: true })).toBeVisible();
  await footer(boxB).getByRole("button", { name: "menu" }).click();
  await expect(boxB.getByRole("menuitem")).toHaveText(["Snapshots", "Graph", "Flags", "Share"]);

  await footer(boxA).getByRole("button", { name: "menu" }).click();
  await expect(boxA.getByRole("menuitem", { name: "Unlock" })).toBeVisible();
  await boxA.getByRole("menuitem", { name: "Unlock" }).click();
  await expect(padlock).toHaveCount(0);
  await a.context.close();
  await b.context.close();
});

test("a record shared with another user raises their counter live, and their link opens it", async ({
  browser,
}) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const { box, id } = await dockOrder(a.page, 2);
  const counter = b.page.locator(".os-counter--links");
  await expect(counter).toHaveText("S-2");

  await chooseFromFooterMenu(box, "Share");
  const share = panel(box, "Share");
  await expect(share.getByText("empty")).toBeVisible();
  await share.getByRole("textbox", { name: "Share with" }).fill("maya");
  await share.getByRole("option").filter({ hasText: "Maya Ortiz" }).click();
  await share.getByRole("textbox", { name: "Message" }).fill("please check the ship-to");
  await share.getByRole("button", { name: "Send" }).click();
  await expect(share.getByRole("cell", { name: "Maya Ortiz" })).toBeVisible();
  await expect(counter).toHaveText("S-3");

  await counter.click();
  await b.page.getByRole("dialog", { name: "Shared links" }).getByText("please check the ship-to").click();
  await expect(b.page.locator(`[data-box-id="${id}"] [data-field-key="order_notes"]`)).toBeVisible();
  await expect(counter).toHaveText("S-2");

  // The sender sees that it was opened.
  await share.getByRole("button", { name: "Share" }).click();
  await chooseFromFooterMenu(box, "Share");
  await expect(share.getByRole("row").nth(1).getByRole("cell").nth(2)).toHaveText(/^(Now|\d+ mins?)$/);
  await a.context.close();
  await b.context.close();
});

test("a user may not share a record with someone whose role cannot see it", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  await chooseList(a.page, "Sales", "Contacts");
  await listRows(a.page).first().click();
  const box = a.page.locator('[data-box-id="dock-left"]');
  await chooseFromFooterMenu(box, "Share");
  const share = panel(box, "Share");
  await share.getByRole("textbox", { name: "Share with" }).fill("luis");
  await share.getByRole("option").filter({ hasText: "Luis Brenner" }).click();
  await share.getByRole("button", { name: "Send" }).click();
  await expect(a.page.getByText("Not shared: Luis Brenner may not see Contact records")).toBeVisible();
  await expect(share.getByRole("button", { name: "Remove Luis Brenner" })).toBeVisible();
  await expect(share.getByText("empty")).toBeVisible();
  await a.context.close();
});

test("snapshots step older and newer and show what changed", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  const { box } = await dockOrder(a.page, 4);
  await saveNotes(box, "first version of the notes");
  await saveNotes(box, "second version of the notes");

  await chooseFromFooterMenu(box, "Snapshots");
  const snapshots = panel(box, "Snapshots");
  const rows = snapshots.getByRole("row");
  await expect(rows.first()).toHaveText("Since Last Save");
  await expect(rows.nth(1)).toContainText("Avery Quinn");
  await rows.nth(1).click();

  const snap = a.page.locator('[data-box-id^="snapshot-"]');
  const notesSlot = snap.locator('.dv-slot:has([data-field-key="order_notes"])');
  await expect(snap.getByRole("button", { name: /^SNAP :: / })).toBeVisible();
  await expect(notesSlot).toContainText("first version of the notes");
  await expect(notesSlot).toHaveAttribute("data-mark", "changed");
  await expect(snap.locator(".os-box__footer")).toHaveText("SNAPSHOT");

  // The newest stored version leads newer to the record as it is now, which has no newer step.
  await snap.getByRole("button", { name: "newer" }).click();
  await expect(notesSlot).toContainText("second version of the notes");
  await expect(snap.getByText("Since Last Save")).toBeVisible();
  await expect(notesSlot).toHaveAttribute("data-mark", "changed");
  await expect(snap.getByRole("button", { name: "newer" })).toBeDisabled();

  await snap.getByRole("button", { name: "older" }).click();
  await expect(notesSlot).toContainText("first version of the notes");
  await expect(snap.getByText("Avery Quinn")).toBeVisible();
  await snap.getByRole("button", { name: "older" }).click();
  await expect(notesSlot).not.toContainText("first version of the notes");
  await expect(snap.getByRole("button", { name: /^SNAP :: / })).toBeVisible();
  await a.context.close();
});

test("the graph lists the records an order names and opens one", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  const { box } = await dockOrder(a.page, 5);
  await chooseFromFooterMenu(box, "Graph");
  const graph = panel(box, "Graph");
  const company = graph
    .locator("table")
    .filter({ has: a.page.getByRole("columnheader", { name: "Company" }) });
  await expect(company.getByRole("row")).toHaveCount(2);
  const title = (await company.getByRole("row").nth(1).getByRole("cell").nth(1).textContent()) ?? "";
  await company.getByRole("row").nth(1).click();
  const opened = a.page.locator(".os-box--float");
  await expect(opened.getByRole("button", { name: title, exact: true })).toBeVisible();
  await expect(opened.locator('[data-field-key="company_name"]')).toBeVisible();
  await a.context.close();
});

test("a flag is muted and unmuted from the flags panel of a flagged record", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  await a.page.getByRole("button", { name: /^F-\d+$/ }).click();
  await a.page.getByRole("dialog", { name: "Flags" }).getByText("Check order 1 with the customer").click();
  const box = a.page.locator(".os-box--float");
  await footer(box).getByRole("button", { name: "flag", exact: true }).click();
  const flags = panel(box, "Flags");
  const row = flags.getByRole("listitem").filter({ hasText: "Check order 1 with the customer" });
  await row.getByRole("button", { name: "mute", exact: true }).click();
  await expect(row.getByRole("button", { name: "muted", exact: true })).toHaveAttribute("title", "Unmute");
  await row.getByRole("button", { name: "muted", exact: true }).click();
  await expect(row.getByRole("button", { name: "mute", exact: true })).toHaveAttribute("title", "Mute");
  await a.context.close();
});
