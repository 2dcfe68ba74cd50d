import { rmSync } from "node:fs";
import {
  type Browser,
  type BrowserContext,
  expect,
  type Locator,
  type Page,
  test,
  type WebSocketRoute,
} from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { accessTokenOf, boxField, chooseList, listRow, listRows } from "../support/workspacePage";

// Two signed-in users in two browser contexts against one real local server: what one
// does reaches the other's screen through the live connection, without a reload.

const salesEmail = "maya.ortiz@quorvel.local";
let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

/** A page of its own browser context, signed in as `email` and showing the companies. */
async function userPage(
  browser: Browser,
  email: string,
  srv = server,
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signInInBrowser(page, srv, { os_dock_capacity: "1" }, email);
  await chooseList(page, "Sales", "Companies");
  return { context, page };
}

/** Opens a company from the list, types a field and saves it. */
async function saveField(page: Page, id: string, key: string, value: string) {
  await listRow(page, id).click();
  const box = page.locator('[data-box-id="dock-left"]');
  await boxField(box, key).locator("input").fill(value);
  await box.getByRole("button", { name: "unsaved" }).click();
  await expect(box.getByRole("button", { name: "saved" })).toBeVisible();
}

async function post(page: Page, path: string, body: unknown, srv = server): Promise<Record<string, unknown>> {
  const token = await accessTokenOf(page);
  const response = await fetch(srv.baseUrl + path, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify(body),
  });
  expect(response.status, `${path} answered`).toBe(200);
  return (await response.json()) as Record<string, unknown>;
}

test("a save by one user changes the other's list row and open box, keeping their own edits", async ({
  browser,
}) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const id = (await listRows(b.page).nth(2).getAttribute("data-row-id")) ?? "";

  // B opens the company and edits its phone without saving.
  await listRow(b.page, id).click();
  const boxB = b.page.locator('[data-box-id="dock-left"]');
  await expect(boxField(boxB, "company_name").locator("input")).not.toHaveValue("");
  await boxField(boxB, "company_phone").locator("input").fill("555-0199");
  await expect(boxB.getByRole("button", { name: "unsaved" })).toBeVisible();

  // A renames it and saves.
  await saveField(a.page, id, "company_name", "Live Update Supply Co");

  await expect(listRow(b.page, id)).toContainText("Live Update Supply Co");
  await expect(boxField(boxB, "company_name").locator("input")).toHaveValue("Live Update Supply Co");
  await expect(boxField(boxB, "company_phone").locator("input")).toHaveValue("555-0199");
  await expect(boxB.getByRole("button", { name: "unsaved" })).toBeVisible();
  await a.context.close();
  await b.context.close();
});

test("a save by another user reaches a record open without edits, which stays saved", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const id = (await listRows(b.page).nth(3).getAttribute("data-row-id")) ?? "";
  await listRow(b.page, id).click();
  const boxB = b.page.locator('[data-box-id="dock-left"]');
  await expect(boxB.getByRole("button", { name: "saved" })).toBeVisible();

  await saveField(a.page, id, "company_phone", "555-0142");

  await expect(boxField(boxB, "company_phone").locator("input")).toHaveValue("555-0142");
  await expect(boxB.getByRole("button", { name: "saved" })).toBeVisible();
  await a.context.close();
  await b.context.close();
});

test("a location added from a company's box joins the company's locations there and in another user's box", async ({
  browser,
}) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const id = (await listRows(a.page).nth(5).getAttribute("data-row-id")) ?? "";
  const locations = (box: Locator) => box.locator('[data-list-key="company_locations"] tbody tr');
  await listRow(b.page, id).click();
  const boxB = b.page.locator('[data-box-id="dock-left"]');
  // Counted once the record has loaded: every company has locations.
  await expect(locations(boxB).first()).toBeVisible();
  const before = await locations(boxB).count();

  await listRow(a.page, id).click();
  const company = a.page.locator('[data-box-id="dock-left"]');
  await expect(locations(company)).toHaveCount(before);
  await company.getByRole("button", { name: "ADD LOCATION" }).click();
  const location = a.page.locator(".os-box--float");
  await boxField(location, "location_name").locator("input").fill("Prepend Yard");
  await location.getByRole("button", { name: "unsaved" }).click();
  await expect(location.getByRole("button", { name: "saved" })).toBeVisible();

  // The server lists the new location first in its company, in every open box of it.
  for (const box of [company, boxB]) {
    await expect(locations(box)).toHaveCount(before + 1);
    await expect(locations(box).first()).toContainText("Prepend Yard");
    await expect(box.getByRole("button", { name: "saved" })).toBeVisible();
  }
  await a.page.reload();
  await expect(locations(a.page.locator('[data-box-id="dock-left"]')).first()).toContainText("Prepend Yard");
  await a.context.close();
  await b.context.close();
});

test("a box minimised while another user saves shows the saved record when restored, with its own edits", async ({
  browser,
}) => {
  const a = await userPage(browser, server.demoEmail);
  const context = await browser.newContext();
  const page = await context.newPage();
  await signInInBrowser(page, server, { os_dock_capacity: "0" }, salesEmail);
  await chooseList(page, "Sales", "Companies");
  const id = (await listRows(page).nth(6).getAttribute("data-row-id")) ?? "";
  await listRow(page, id).click();
  const floating = page.locator(".os-box--float");
  await boxField(floating, "company_notes").locator("textarea").fill("Minimised with this note");
  const title = (await floating.locator(".os-box__title").textContent()) ?? "";
  await floating.locator(".os-box__title").click();
  await expect(floating).toHaveCount(0);

  await saveField(a.page, id, "company_phone", "555-0177");

  await page.getByRole("toolbar", { name: "Minimised boxes" }).getByRole("button", { name: title }).click();
  await expect(boxField(floating, "company_phone").locator("input")).toHaveValue("555-0177");
  await expect(boxField(floating, "company_notes").locator("textarea")).toHaveValue(
    "Minimised with this note",
  );
  await expect(floating.getByRole("button", { name: "unsaved" })).toBeVisible();
  await a.context.close();
  await context.close();
});

test("open boxes catch up on a save made while their connection was down", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  const context = await browser.newContext();
  const page = await context.newPage();
  // The test stands between the page and the live connection: while `lost`, what the
  // server pushes never arrives, as on a connection that has died; then it drops the
  // connection, and the page connects again by itself.
  let lost = false;
  const connections: WebSocketRoute[] = [];
  await page.routeWebSocket(/\/socket\.io\//, (ws) => {
    const toServer = ws.connectToServer();
    toServer.onMessage((message) => {
      if (!lost) ws.send(message);
    });
    connections.push(ws);
  });
  await signInInBrowser(page, server, { os_dock_capacity: "1" }, salesEmail);
  await chooseList(page, "Sales", "Companies");
  const id = (await listRows(page).nth(7).getAttribute("data-row-id")) ?? "";
  await listRow(page, id).click();
  const boxB = page.locator('[data-box-id="dock-left"]');
  await expect(boxB.getByRole("button", { name: "saved" })).toBeVisible();

  lost = true;
  await saveField(a.page, id, "company_name", "Caught Up Supply");
  lost = false;
  for (const ws of connections.splice(0)) await ws.close();

  await expect(boxField(boxB, "company_name").locator("input")).toHaveValue("Caught Up Supply");
  await expect(listRow(page, id)).toContainText("Caught Up Supply");
  await expect(boxB.getByRole("button", { name: "saved" })).toBeVisible();
  expect(connections.length).toBeGreaterThan(0);
  await a.context.close();
  await context.close();
});

test("a lock taken by one user shows its padlock in the other's list", async ({ browser }) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const id = (await listRows(b.page).nth(1).getAttribute("data-row-id")) ?? "";
  const padlock = listRow(b.page, id).getByRole("img", { name: "Locked" });
  await expect(padlock).toHaveCount(0);
  await post(a.page, "api/toggleLock", { document_id: id });
  await expect(padlock).toBeVisible();
  await post(a.page, "api/toggleLock", { document_id: id });
  await expect(padlock).toHaveCount(0);
  await a.context.close();
  await b.context.close();
});

test("an administrator's instructions open a record in the user's window and sign it out", async ({
  browser,
}) => {
  const a = await userPage(browser, server.demoEmail);
  const b = await userPage(browser, salesEmail);
  const userId = (await post(b.page, "api/userConfig", {})).currentUserId;
  const id = (await listRows(b.page).nth(4).getAttribute("data-row-id")) ?? "";

  const executed = b.page.evaluate(
    () =>
      new Promise<string>((resolve) =>
        window.addEventListener("socket:executeFunction", (event) =>
          resolve((event as CustomEvent<{ functionName: string }>).detail.functionName),
        ),
      ),
  );
  await post(a.page, "api/liveInstruction", {
    user_id: userId,
    action: { label: "executeFunction", functionName: "initZones" },
  });
  expect(await executed).toBe("initZones");

  await post(a.page, "api/liveInstruction", {
    user_id: userId,
    action: { label: "forceOpenDoc", entity: "company", _id: id },
  });
  await expect(
    b.page.locator(".os-box").filter({ has: b.page.locator('[data-field-key="company_name"]') }),
  ).toHaveCount(1);

  await post(a.page, "api/liveInstruction", { user_id: userId, action: { label: "goOffline" } });
  await expect(b.page.getByRole("button", { name: "Sign In" })).toBeVisible();
  expect(await accessTokenOf(b.page)).toBeNull();
  await a.context.close();
  await b.context.close();
});

test("a token the live connection refuses sends the client to sign-in", async ({ page }) => {
  await signInInBrowser(page, server);
  await expect(listRows(page).first()).toBeVisible();
  // The API calls never answer, so only the live connection can tell the token is bad.
  await page.route("**/api/**", (route) => route.abort());
  await page.evaluate(() => localStorage.setItem("localAccessToken", "not-a-token"));
  await page.reload();
  await expect(page.getByRole("button", { name: "Sign In" })).toBeVisible();
  expect(await accessTokenOf(page)).toBeNull();
});

test("after the server is killed and started again the client reconnects and catches up", async ({
  browser,
}) => {
  const own = await startServer({ keepData: true });
  const port = new URL(own.baseUrl).port;
  const b = await userPage(browser, salesEmail, own);
  const id = (await listRows(b.page).first().getAttribute("data-row-id")) ?? "";
  const token = await accessTokenOf(b.page);

  await own.stop();
  const again = await startServer({
    dataDir: own.dataDir,
    demoPassword: own.demoPassword,
    env: { LOCAL_SERVER_PORT: port },
  });
  try {
    // A change made right after the restart, before or after the client is back.
    const record = await (
      await fetch(`${again.baseUrl}api/crudFetch`, {
        method: "POST",
        headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
        body: JSON.stringify({ document_id: id, entity: "company" }),
      })
    ).json();
    const { box_config: _config, ...document } = record as Record<string, unknown>;
    const saved = await fetch(`${again.baseUrl}api/crudEdit`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
      body: JSON.stringify({ document: { ...document, company_name: "Back Online Traders" } }),
    });
    expect(saved.status).toBe(200);
    // The client's own retries wait up to 15 s (10 s at most, randomised by half) before it
    // tries again; then it reloads the list.
    await expect(listRow(b.page, id)).toContainText("Back Online Traders", { timeout: 30_000 });
  } finally {
    await b.context.close();
    await again.stop();
    rmSync(own.dataDir, { recursive: true, force: true });
  }
});
