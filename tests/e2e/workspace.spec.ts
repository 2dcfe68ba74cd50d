import { expect, type Locator, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { boxField, chooseList, listRows, rowId, sectionMenuButton } from "../support/workspacePage";

// The operations workspace in Chromium against a real local server: the configured
// lookup, paging and filtering, records opening into the dock columns and floating
// boxes, arranging them, closing with unsaved changes, and the layout after a reload.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

const signIn = (page: Page, storage: Record<string, string> = {}, email = server.demoEmail) =>
  signInInBrowser(page, server, storage, email);

const rows = (page: Page) => listRows(page);
const box = (page: Page, id: string) => page.locator(`[data-box-id="${id}"]`);
const floating = (page: Page) => page.locator(".os-box--float");
/** The notes of the order a box shows, a text box of the laid-out record. */
const notes = (box: Locator) => boxField(box, "order_notes").getByRole("textbox");

async function rowTitle(row: Locator): Promise<string> {
  return (await row.textContent()) ?? "";
}

/** Drags from `fromLeft` pixels inside the element's left edge (a box dragged far right is mostly off screen). */
async function dragBy(page: Page, handle: Locator, dx: number, dy: number, fromLeft = 7) {
  const start = await handle.boundingBox();
  if (!start) throw new Error("nothing to drag");
  const x = start.x + fromLeft;
  const y = start.y + start.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
}

test("the configured lookup loads, pages and filters through the server", async ({ page }) => {
  // A user of its own: the server remembers each user's last lookup.
  await signIn(page, {}, "maya.ortiz@quorvel.local");
  await expect(sectionMenuButton(page)).toHaveText("Orders");
  await expect(rows(page)).toHaveCount(25);
  await expect(page.getByRole("textbox", { name: "Page" })).toHaveValue("1");
  const firstOnPageOne = await rowTitle(rows(page).first());

  const paged = page.waitForRequest((request) => request.url().endsWith("api/pageLookup"));
  await page.getByRole("button", { name: "Next page" }).click();
  expect((await paged).postDataJSON().lookup.lookup_page).toBe(1);
  await expect(page.getByRole("textbox", { name: "Page" })).toHaveValue("2");
  await expect(rows(page)).toHaveCount(25);

  // A page number out of range snaps back without a request.
  await page.getByRole("textbox", { name: "Page" }).fill("9999");
  await page.getByRole("textbox", { name: "Page" }).press("Enter");
  await expect(page.getByRole("textbox", { name: "Page" })).toHaveValue("2");
  await page.getByRole("textbox", { name: "Page" }).fill("1");
  await page.getByRole("textbox", { name: "Page" }).press("Enter");
  await expect(page.getByRole("textbox", { name: "Page" })).toHaveValue("1");
  await expect(rows(page).first()).toHaveText(firstOnPageOne);

  // Filter the companies by name.
  await chooseList(page, "Sales", "Companies");
  const nameCells = page.locator('[data-row-id] [data-column="company_name"]');
  const name = ((await nameCells.first().textContent()) ?? "").split(" ")[0] ?? "";
  const filterBy = async (text: string) => {
    await page.getByRole("button", { name: "Filter", exact: true }).click();
    await page.getByRole("dialog", { name: "Filter" }).getByLabel("Name", { exact: true }).fill(text);
    await page.getByRole("dialog", { name: "Filter" }).getByRole("button", { name: "Apply" }).click();
  };
  const filtered = page.waitForRequest((request) => request.url().endsWith("api/updateLookup"));
  await filterBy(name);
  expect((await filtered).postDataJSON()).toMatchObject({ filter: { company_name: name }, clear: false });
  await expect(nameCells.first()).toContainText(name);
  for (const title of await nameCells.allTextContents())
    expect(title.toLowerCase()).toContain(name.toLowerCase());
  await expect(page.getByRole("button", { name: "Filter", exact: true })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await filterBy("no company is called this");
  await expect(page.getByText("No Results Found")).toBeVisible();
  await page.getByRole("button", { name: "clear filter" }).click();
  await expect(rows(page)).toHaveCount(25);
});

test("records open into both docks and floating boxes, which move, resize, minimise and restore", async ({
  page,
}) => {
  // A narrower list leaves the centre column wide enough for its box's buttons.
  await signIn(page, { os_dock_capacity: "2", os_data_left_width: "300" });
  await expect(rows(page)).toHaveCount(25);
  // Left slot, right slot, then floating.
  await rows(page).nth(0).click();
  await expect(notes(box(page, "dock-left"))).toBeVisible();
  await rows(page).nth(1).click();
  await expect(notes(box(page, "dock-right"))).toBeVisible();
  await page.mouse.move(300, 300);
  await rows(page).nth(2).click();
  await expect(floating(page)).toHaveCount(1);
  await expect(rows(page).nth(0)).toHaveClass(/lc--open/);
  const third = floating(page).first();
  await expect(notes(third)).toBeVisible();

  // Dragging far right keeps 180 pixels on screen; dragging up stops at 60.
  const viewport = page.viewportSize() ?? { width: 1300, height: 820 };
  await dragBy(page, third.locator(".os-box__header"), 3000, -3000, 3);
  await expect.poll(async () => (await third.boundingBox())?.x).toBe(viewport.width - 180);
  expect((await third.boundingBox())?.y).toBe(60);
  await dragBy(page, third.locator(".os-box__header"), -900, 100, 3);
  const moved = await third.boundingBox();

  // Resizing from the grip, down to the minimum size.
  await dragBy(page, third.getByRole("button", { name: "Resize" }), -2000, -2000);
  await expect.poll(async () => (await third.boundingBox())?.width).toBe(420);
  expect((await third.boundingBox())?.height).toBe(300);
  expect((await third.boundingBox())?.x).toBe(moved?.x);

  // Minimise to the bottom bar and restore to the same place.
  const title = (await third.locator(".os-box__title").textContent()) ?? "";
  await third.locator(".os-box__title").click();
  await expect(floating(page)).toHaveCount(0);
  await page.getByRole("toolbar", { name: "Minimised boxes" }).getByRole("button", { name: title }).click();
  await expect(floating(page)).toHaveCount(1);
  expect(await floating(page).first().boundingBox()).toMatchObject({ x: moved?.x, width: 420, height: 300 });

  // Clip the floating box into the left slot: the left document takes its place and size.
  const leftTitle = (await box(page, "dock-left").locator(".os-box__title").textContent()) ?? "";
  await floating(page).first().getByRole("button", { name: "clip left" }).click();
  await expect(box(page, "dock-left").locator(".os-box__title")).toHaveText(title);
  await expect(floating(page).first().locator(".os-box__title")).toHaveText(leftTitle);
  expect(await floating(page).first().boundingBox()).toMatchObject({ x: moved?.x, width: 420, height: 300 });

  // Swap the docks, then unclip the right one.
  const rightTitle = (await box(page, "dock-right").locator(".os-box__title").textContent()) ?? "";
  await box(page, "dock-left").getByRole("button", { name: "move right" }).click();
  await expect(box(page, "dock-left").locator(".os-box__title")).toHaveText(rightTitle);
  await expect(box(page, "dock-right").locator(".os-box__title")).toHaveText(title);
  await box(page, "dock-right").getByRole("button", { name: "unclip" }).click();
  await expect(box(page, "dock-right")).toHaveCount(0);
  await expect(page.locator('[data-dock-slot="right"]')).toBeVisible();
  await expect(floating(page)).toHaveCount(2);
  await expect(
    floating(page).filter({ has: page.locator(".os-box__title", { hasText: title }) }),
  ).toHaveCount(1);
});

test("the right dock column grows into the centre column down to its 48 pixels in one drag", async ({
  page,
}) => {
  await signIn(page, { os_dock_capacity: "2", os_data_left_width: "300" });
  await expect(rows(page)).toHaveCount(25);
  const [centre, right] = [page.locator(".os-dock__column").nth(0), page.locator(".os-dock__column").nth(1)];
  const widthOf = async (column: Locator) => (await column.boundingBox())?.width ?? 0;
  const centreWidth = await widthOf(centre);
  const rightWidth = await widthOf(right);
  expect(centreWidth).toBeGreaterThan(200);

  // The pointer goes left by the whole centre column, in steps: the right column takes all
  // of it but the centre's last 48 pixels, and only grows while it does.
  const handle = page.getByRole("button", { name: "Resize columns" }).nth(1);
  const start = await handle.boundingBox();
  if (!start) throw new Error("no handle");
  const [x, y] = [start.x + start.width / 2, start.y + start.height / 2];
  await page.mouse.move(x, y);
  await page.mouse.down();
  const widths: number[] = [];
  for (let step = 1; step <= 8; step++) {
    await page.mouse.move(x - (centreWidth * step) / 8, y);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    widths.push(await widthOf(right));
  }
  await page.mouse.up();

  const expected = centreWidth + rightWidth - 48;
  expect(await widthOf(right)).toBeCloseTo(expected, 0);
  expect(await widthOf(centre)).toBeCloseTo(48, 0);
  expect(widths).toEqual([...widths].sort((a, b) => a - b));
  expect(Number(await page.evaluate(() => localStorage.getItem("os_dock_right_width")))).toBeCloseTo(
    expected,
    0,
  );
});

test("closing with unsaved changes asks first; Cancel keeps the box and its edits", async ({ page }) => {
  await signIn(page, { os_dock_capacity: "0" });
  await expect(rows(page)).toHaveCount(25);
  await rows(page).first().click();
  const record = notes(floating(page).first());
  const edited = "call before delivery";
  await expect(record).not.toHaveValue(edited);
  await record.fill(edited);
  await expect(floating(page).first().getByRole("button", { name: "unsaved" })).toBeVisible();

  const closeLocks: string[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith("api/closeLock")) closeLocks.push(request.postData() ?? "");
  });
  await floating(page).first().getByRole("button", { name: "close" }).click();
  await expect(page.getByRole("alertdialog", { name: "Close without saving?" })).toBeVisible();
  await page.getByRole("button", { name: "Cancel" }).click();
  await expect(page.getByRole("alertdialog")).toHaveCount(0);
  await expect(record).toHaveValue(edited);
  expect(closeLocks).toEqual([]);

  // Saving makes it "saved"; a close then needs no confirmation and releases the lock.
  await floating(page).first().getByRole("button", { name: "unsaved" }).click();
  await expect(floating(page).first().getByRole("button", { name: "saved" })).toBeVisible();
  await floating(page).first().getByRole("button", { name: "close" }).click();
  await expect(floating(page)).toHaveCount(0);
  await expect.poll(() => closeLocks.length).toBe(1);
});

test("lowering the capacity moves docked documents out with their edits, and a reload restores the layout", async ({
  page,
}) => {
  await signIn(page, { os_dock_capacity: "2" });
  await expect(rows(page)).toHaveCount(25);
  await rows(page).nth(3).click();
  await rows(page).nth(4).click();
  const right = notes(box(page, "dock-right"));
  const edited = "kept";
  await expect(right).not.toHaveValue(edited);
  await right.fill(edited);

  await page.getByRole("button", { name: "Settings" }).click();
  await expect(page.getByRole("button", { name: /Columns/ })).toContainText("3 Columns");
  await page.getByRole("button", { name: /Columns/ }).click(); // 3 -> 1 column
  await expect(page.getByRole("button", { name: /Columns/ })).toContainText("1 Column");
  await page.getByRole("button", { name: "Back" }).click();
  await expect(box(page, "dock-left")).toHaveCount(0);
  await expect(floating(page)).toHaveCount(2);
  const carried = floating(page).filter({ has: page.getByRole("button", { name: "unsaved" }) });
  await expect(notes(carried)).toHaveValue(edited);

  // Back to 2 columns: put one document in the left slot; the other stays floating.
  await page.getByRole("button", { name: "Settings" }).click();
  await page.getByRole("button", { name: /Columns/ }).click(); // 1 -> 2
  await page.getByRole("button", { name: "Back" }).click();
  // The two boxes opened at the same place: bring the carried one to the front first.
  await carried.locator(".os-box__footer").dispatchEvent("pointerdown");
  await carried.getByRole("button", { name: "clip to dock" }).click();
  await expect(box(page, "dock-left").getByRole("button", { name: "unsaved" })).toBeVisible();
  await expect(floating(page)).toHaveCount(1);
  const leftTitle = (await box(page, "dock-left").locator(".os-box__title").textContent()) ?? "";
  const floatTitle = (await floating(page).first().locator(".os-box__title").textContent()) ?? "";

  await page.reload();
  await expect(box(page, "dock-left").locator(".os-box__title")).toHaveText(leftTitle);
  await expect(floating(page)).toHaveCount(0);
  await page
    .getByRole("toolbar", { name: "Minimised boxes" })
    .getByRole("button", { name: floatTitle })
    .click();
  await expect(floating(page).first().locator(".os-box__title")).toHaveText(floatTitle);
  expect(await page.evaluate(() => localStorage.getItem("os_dock_capacity"))).toBe("1");
});

test("a file dropped on a document box is uploaded to its record; dropped elsewhere it goes nowhere", async ({
  page,
}) => {
  await signIn(page, { os_dock_capacity: "1", os_data_left_width: "400" });
  await expect(rows(page)).toHaveCount(25);
  const documentId = await rowId(rows(page).nth(5));
  await rows(page).nth(5).click();
  const docked = box(page, "dock-left");
  await expect(notes(docked)).toBeVisible();

  // A drop as the browser delivers one from the desktop: a DataTransfer holding a File.
  const dropAt = (selector: string, name: string) =>
    page.evaluate(
      ([target, fileName]) => {
        const element = document.querySelector(target) as HTMLElement;
        const rect = element.getBoundingClientRect();
        const transfer = new DataTransfer();
        transfer.items.add(
          new File([new Uint8Array([0, 255, 7])], fileName, { type: "application/octet-stream" }),
        );
        const at = { clientX: rect.x + rect.width / 2, clientY: rect.y + rect.height / 2 };
        for (const type of ["dragenter", "dragover", "drop"])
          element.dispatchEvent(
            new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer, ...at }),
          );
      },
      [selector, name] as const,
    );

  const uploaded = page.waitForResponse((response) => response.url().endsWith("api/addFile"));
  await dropAt('[data-box-id="dock-left"] .os-box__content', "dropped.bin");
  expect((await uploaded).status()).toBe(200);
  await dropAt(".lc__scroll", "nowhere.bin");
  await docked.getByRole("button", { name: "files", exact: true }).click();
  const panel = docked.getByRole("complementary", { name: "Files" });
  await expect(panel.locator(".os-files__item")).toHaveCount(1);
  await expect(panel).toContainText("dropped.bin");

  const token = await page.evaluate(() => localStorage.getItem("localAccessToken"));
  const listed = await page.request.post(`${server.baseUrl}api/filesFetch`, {
    headers: { Authorization: `Bearer ${token}` },
    data: { document_id: documentId, options: { folder_entity: "order" } },
  });
  expect((await listed.json()).file_docs.map((file: { file_name: string }) => file.file_name)).toEqual([
    "dropped.bin",
  ]);
});
