import { expect, type Locator, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";

// Saving records in Chromium against a real local server: the "saving" state, the saved
// value after a reload, a save the server refuses, and edits offered back after a reload.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

const floating = (page: Page) => page.locator(".os-box--float");
const notes = (box: Locator) => box.locator('[data-field-key="order_notes"]').getByRole("textbox");

async function openFirstOrder(page: Page): Promise<{ box: Locator; id: string }> {
  await signInInBrowser(page, server, { os_dock_capacity: "0" });
  await page.locator("[data-row-id]").first().click();
  const box = floating(page).first();
  await expect(notes(box)).toBeVisible();
  return { box, id: (await box.getAttribute("data-box-id")) ?? "" };
}

async function reloadAndRestore(page: Page): Promise<Locator> {
  await page.reload();
  await page.getByRole("toolbar", { name: "Minimised boxes" }).getByRole("button").first().click();
  return floating(page).first();
}

/** Calls the server as another user, as a second client would. */
async function asOtherUser(path: string, body: Record<string, unknown>): Promise<void> {
  const post = async (address: string, payload: unknown, token?: string) => {
    const answer = await fetch(`${server.baseUrl}${address}`, {
      method: "POST",
      headers: { "Content-Type": "application/json", ...(token ? { Authorization: `Bearer ${token}` } : {}) },
      body: JSON.stringify(payload),
    });
    expect(answer.ok).toBe(true);
    return (await answer.json()) as { accessToken: string };
  };
  const { accessToken } = await post("api/auth", {
    email: "maya.ortiz@quorvel.local",
    password: server.demoPassword,
  });
  await post(path, body, accessToken);
}

test("an edit saves with a 'saving' state of at least 800 ms and is there after a reload", async ({
  page,
}) => {
  const { box } = await openFirstOrder(page);
  await notes(box).fill("ring the bell twice");
  // The save button's texts as they appear, and the press that starts the save, timed in the page.
  await page.evaluate(() => {
    const states: [string, number][] = [];
    (window as unknown as { saveStates: typeof states }).saveStates = states;
    document.addEventListener("click", () => states.push(["pressed", performance.now()]), true);
    new MutationObserver(() => {
      const text = document.querySelector(".os-box__save")?.textContent ?? "";
      if (states.at(-1)?.[0] !== text) states.push([text, performance.now()]);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  await box.getByRole("button", { name: "unsaved", exact: true }).click();
  await expect(box.getByRole("button", { name: "saved", exact: true })).toBeVisible();
  const states = await page.evaluate(
    () => (window as unknown as { saveStates: [string, number][] }).saveStates,
  );
  // From the press on (other changes of the page may repeat "unsaved" before the save shows).
  const fromPress = states.slice(states.findIndex(([text]) => text === "pressed"));
  expect(fromPress.map(([text]) => text).filter((text) => text !== "unsaved")).toEqual([
    "pressed",
    "saving",
    "saved",
  ]);
  // The save starts within the press, so "saved" can come no sooner than 800 ms after it.
  const pressedAt = fromPress[0]?.[1] ?? 0;
  const savedAt = fromPress.find(([text]) => text === "saved")?.[1] ?? 0;
  expect(savedAt - pressedAt).toBeGreaterThanOrEqual(800);

  const reloaded = await reloadAndRestore(page);
  await expect(notes(reloaded)).toHaveValue("ring the bell twice");
  await expect(reloaded.getByRole("button", { name: "saved", exact: true })).toBeVisible();
});

test("a save the server refuses keeps the edits unsaved until a later save succeeds", async ({ page }) => {
  const { box, id } = await openFirstOrder(page);
  await asOtherUser("api/toggleLock", { document_id: id });
  await notes(box).fill("typed while locked");
  await box.getByRole("button", { name: "unsaved", exact: true }).click();
  await expect(page.getByText("Locked by Maya Ortiz")).toBeVisible();
  await expect(box.getByRole("button", { name: "unsaved", exact: true })).toBeVisible();
  await expect(notes(box)).toHaveValue("typed while locked");

  await asOtherUser("api/toggleLock", { document_id: id });
  await box.getByRole("button", { name: "unsaved", exact: true }).click();
  await expect(box.getByRole("button", { name: "saved", exact: true })).toBeVisible();
  await expect(notes(await reloadAndRestore(page))).toHaveValue("typed while locked");
});

test("edits left unsaved are offered back after a reload, and a confirmed close forgets them", async ({
  page,
}) => {
  const { box } = await openFirstOrder(page);
  const saved = await notes(box).inputValue();
  await notes(box).fill("typed, never saved");
  // The journal is written a moment after typing; wait for it rather than for a fixed time.
  await expect
    .poll(() =>
      page.evaluate(() =>
        Object.keys(localStorage).some((key) => localStorage.getItem(key)?.includes("typed, never saved")),
      ),
    )
    .toBe(true);

  let reloaded = await reloadAndRestore(page);
  await expect(reloaded.getByRole("button", { name: "Restore unsaved edits" })).toBeVisible();
  await expect(notes(reloaded)).toHaveValue(saved);
  await expect(reloaded.getByRole("button", { name: "saved", exact: true })).toBeVisible();
  await reloaded.getByRole("button", { name: "Restore unsaved edits" }).click();
  await expect(notes(reloaded)).toHaveValue("typed, never saved");
  await expect(reloaded.getByRole("button", { name: "unsaved", exact: true })).toBeVisible();

  // Cancel keeps the box and its edits; Confirm closes it and forgets them.
  await reloaded.getByRole("button", { name: "close" }).click();
  await page.getByRole("button", { name: "Cancel" }).click();
  await expect(notes(reloaded)).toHaveValue("typed, never saved");
  await reloaded.getByRole("button", { name: "close" }).click();
  await page.getByRole("button", { name: "Confirm" }).click();
  await expect(floating(page)).toHaveCount(0);
  await page.locator("[data-row-id]").first().click();
  reloaded = floating(page).first();
  await expect(notes(reloaded)).toHaveValue(saved);
  await expect(reloaded.getByRole("button", { name: "Restore unsaved edits" })).toHaveCount(0);
});
