import { expect, type Locator, type Page } from "@playwright/test";

// What the workspace tests reach for in the operations screen.

/** The list row of a record, by its id. */
export const listRow = (page: Page, id: string): Locator => page.locator(`[data-row-id="${id}"]`);

export const listRows = (page: Page): Locator => page.locator("[data-row-id]");

/** The top bar's section menu button, labelled with the current list. */
export const sectionMenuButton = (page: Page): Locator => page.locator(".os-section-menu__button");

/** Chooses a list from the section menu, e.g. ("Sales", "Companies"), and waits for its rows. */
export async function chooseList(page: Page, section: string, title: string): Promise<void> {
  await pickList(page, section, title);
  await expect(listRows(page).first()).toBeVisible();
}

/** Chooses a list from the section menu, whatever its view style. */
export async function pickList(page: Page, section: string, title: string): Promise<void> {
  // The drop-down opens when the pointer comes in: start from outside the button.
  await page.mouse.move(600, 500);
  await sectionMenuButton(page).hover();
  await page
    .getByRole("menu", { name: "Sections" })
    .getByRole("region", { name: section })
    .getByRole("menuitem", { name: title, exact: true })
    .click();
  await expect(sectionMenuButton(page)).toHaveText(title);
}

/** A field of a record box by its key. */
export const boxField = (box: Locator, key: string): Locator => box.locator(`[data-field-key="${key}"]`);

/** The access token the page holds (page storage in a plain browser). */
export const accessTokenOf = (page: Page): Promise<string | null> =>
  page.evaluate(() => localStorage.getItem("localAccessToken"));

/** A record as the local server holds it, read with the page's own access token. */
export async function storedRecord(
  page: Page,
  baseUrl: string,
  entity: string,
  documentId: string,
): Promise<Record<string, unknown>> {
  const answer = await fetch(`${baseUrl}api/crudFetch`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${await accessTokenOf(page)}` },
    body: JSON.stringify({ document_id: documentId, entity }),
  });
  expect(answer.status).toBe(200);
  return (await answer.json()) as Record<string, unknown>;
}

/** The id of the record a list row shows. */
export async function rowId(row: Locator): Promise<string> {
  return (await row.getAttribute("data-row-id")) ?? "";
}
