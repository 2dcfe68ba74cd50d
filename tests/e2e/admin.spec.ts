import {
  closeSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readdirSync,
  rmSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "../support/browserSignIn";
import { accessTokenOf, listRows } from "../support/workspacePage";

// The administration mode in Chromium against a real local server: who gets it, intake
// uploads whole and in parts (with an abort when a part is refused), the analysis of an
// uploaded CSV in the loom tree, and the backup drive on the System page.

const MiB = 1024 * 1024;
let server: StartedServer;
let folder: string;

test.beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), "quorvel-admin-e2e-"));
  mkdirSync(join(folder, "drive"));
  server = await startServer({ env: { LOCAL_SERVER_BACKUP_DRIVE: join(folder, "drive") } });
});
test.afterAll(async () => {
  await server?.stop();
  rmSync(folder, { recursive: true, force: true });
});

/** A file of `size` bytes in the test's folder, written a megabyte at a time. */
function fileOf(name: string, size: number): string {
  const path = join(folder, name);
  const block = Buffer.alloc(MiB);
  for (let i = 0; i < block.length; i++) block[i] = (i * 131) & 0xff;
  const fd = openSync(path, "w");
  try {
    for (let written = 0; written < size; written += block.length)
      writeSync(fd, block, 0, Math.min(block.length, size - written));
  } finally {
    closeSync(fd);
  }
  return path;
}

async function intakeFiles(
  page: Page,
): Promise<{ intake_name: string; intake_size: number; intake_status: string }[]> {
  const answer = await fetch(`${server.baseUrl}api/intakeFetch`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${await accessTokenOf(page)}` },
    body: "{}",
  });
  return (await answer.json()).files;
}

const storedPartials = () =>
  readdirSync(join(server.dataDir, "intake")).filter((name) => name.endsWith(".partial"));

async function openModeling(page: Page): Promise<void> {
  await signInInBrowser(page, server, { os_app_mode: "admin", os_admin_route: "modeling" });
  await expect(page.locator(".os-admin-menu__button")).toHaveText("Modeling");
  await expect(
    page.getByRole("navigation", { name: "Models" }).getByRole("button", { name: "Intake" }),
  ).toBeVisible();
}

test("a sales user gets no administration mode, even with it stored, and every tool refuses them", async ({
  page,
}) => {
  await signInInBrowser(page, server, { os_app_mode: "admin" }, "maya.ortiz@quorvel.local");
  await expect(listRows(page).first()).toBeVisible();
  await expect(page.locator(".os-admin")).toHaveCount(0);
  await page.getByRole("button", { name: "Settings" }).click();
  const settings = page.getByRole("dialog", { name: "Settings" });
  await expect(settings.getByRole("button", { name: /Log Out/ })).toBeVisible();
  await expect(settings.getByRole("button", { name: /Administration/ })).toHaveCount(0);

  const token = await accessTokenOf(page);
  for (const endpoint of [
    "intakeFetch",
    "intakeUploadStart",
    "loomChildrenFetch",
    "systemResourcesFetch",
    "systemBackupsFetch",
    "driveMountAction",
    "systemStaffFetch",
  ]) {
    const answer = await fetch(`${server.baseUrl}api/${endpoint}`, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        Authorization: `Bearer ${token}`,
        "X-Request-OS": "tamsel",
      },
      body: JSON.stringify({ action: "mount", filename: "x.csv", size: 10, page: 1 }),
    });
    expect(answer.status, endpoint).toBe(409);
  }
});

test("an administrator switches to the administration mode and reads the host's figures", async ({
  page,
}) => {
  await signInInBrowser(page, server);
  await expect(listRows(page).first()).toBeVisible();
  await page.getByRole("button", { name: "Settings" }).click();
  await page
    .getByRole("dialog", { name: "Settings" })
    .getByRole("button", { name: /Administration/ })
    .click();
  await expect(page.locator(".os-admin-menu__button")).toHaveText("System");
  const host = page.getByRole("complementary", { name: "Details" });
  await expect(host.getByText("Cores")).toBeVisible();
  await expect(page.getByRole("region", { name: "HOST STORAGE" })).toContainText(" used");

  // The page menu opens on pointing and keeps the route across a reload.
  await page.locator(".os-admin-menu__button").hover();
  await page.getByRole("menu", { name: "Pages" }).getByRole("menuitem", { name: "Modeling" }).click();
  await expect(page.getByRole("navigation", { name: "Models" })).toBeVisible();
  await page.reload();
  await expect(page.locator(".os-admin-menu__button")).toHaveText("Modeling");
});

test("uploads a 1 MB file in one request and a 150 MB file in parts with visible progress", async ({
  page,
}) => {
  test.setTimeout(180_000);
  const small = fileOf("small.bin", MiB);
  const large = fileOf("large.bin", 150 * MiB);
  await openModeling(page);
  // Every progress figure the large file's bar shows, in order.
  await page.evaluate(() => {
    const seen: number[] = [];
    (window as unknown as { progressSeen: number[] }).progressSeen = seen;
    new MutationObserver(() => {
      for (const bar of document.querySelectorAll('[role="progressbar"]')) {
        if (!bar.closest("[data-loom-id]")?.textContent?.includes("large.bin")) continue;
        const value = Number(bar.getAttribute("aria-valuenow"));
        if (seen.at(-1) !== value) seen.push(value);
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
  });
  const parts = page.waitForRequest((request) => request.url().endsWith("api/intakeUploadPart"));
  await page.getByLabel("Files to import").setInputFiles([small, large]);
  await expect(
    page.getByRole("navigation", { name: "Models" }).getByRole("button", { name: "Intake" }),
  ).toBeVisible();
  await parts;
  await expect(page.getByRole("progressbar", { name: "Upload progress" })).toBeVisible();

  await expect
    .poll(async () => (await intakeFiles(page)).map((file) => [file.intake_name, file.intake_size]).sort(), {
      timeout: 150_000,
    })
    .toEqual([
      ["large.bin", 150 * MiB],
      ["small.bin", MiB],
    ]);
  const tree = page.getByRole("navigation", { name: "Models" });
  await expect(tree.locator("[data-loom-id]")).toHaveCount(2);
  await expect(tree.getByText("Uploaded")).toHaveCount(2);
  const seen = await page.evaluate(() => (window as unknown as { progressSeen: number[] }).progressSeen);
  // Parts report their progress as they go; 100 comes only with the completion, after the bar.
  expect(seen.filter((value) => value > 0 && value < 100).length).toBeGreaterThan(3);
  expect(seen).toEqual([...seen].sort((a, b) => a - b));
  expect(Math.max(...seen)).toBeLessThanOrEqual(99);
  expect(storedPartials()).toEqual([]);
});

test("a part the server refuses aborts the upload and leaves nothing stored", async ({ page }) => {
  test.setTimeout(120_000);
  const file = fileOf("refused.bin", 70 * MiB);
  await openModeling(page);
  // Part 2 reaches the server a kilobyte short: its size check refuses it.
  await page.route("**/api/intakeUploadPart", async (route) => {
    const body = route.request().postDataBuffer();
    if (!body?.includes('name="partNumber"\r\n\r\n2\r\n')) return route.continue();
    const chunkEnd = body.lastIndexOf("\r\n--");
    await route.continue({
      postData: Buffer.concat([body.subarray(0, chunkEnd - 1024), body.subarray(chunkEnd)]),
    });
  });
  const aborted = page.waitForRequest((request) => request.url().endsWith("api/intakeUploadAbort"));
  await page.getByLabel("Files to import").setInputFiles(file);
  const abort = await aborted;
  expect(abort.postDataJSON().error).toMatch(
    /^Server error 400: .*Part 2 has 16776192 bytes; expected 16777216/,
  );
  const tree = page.getByRole("navigation", { name: "Models" });
  await expect(tree.getByText("Failed")).toBeVisible();
  await expect(tree.getByText("(!)")).toHaveAttribute("title", /Part 2 has/);
  await expect
    .poll(async () => (await intakeFiles(page)).some((entry) => entry.intake_name === "refused.bin"))
    .toBe(false);
  expect(storedPartials()).toEqual([]);
});

test("the analysis of an uploaded CSV appears in the tree with its fields and briefs", async ({ page }) => {
  const csv = join(folder, "customers.csv");
  writeFileSync(
    csv,
    [
      "Customer ID,Name,Joined,Balance",
      '1,Acme,2025-01-05,"1,200.50"',
      "2,Birch,2025-02-11,300",
      "3,Cole,,12",
    ].join("\n"),
  );
  await openModeling(page);
  await page.getByLabel("Files to import").setInputFiles(csv);
  await expect
    .poll(
      async () =>
        (await intakeFiles(page)).find((file) => file.intake_name === "customers.csv")?.intake_status,
    )
    .toBe("Ready");
  const tree = page.getByRole("navigation", { name: "Models" });
  await tree.getByRole("button", { name: "ALL MODELS" }).click();
  await tree.getByRole("button", { name: /customers\.csv/ }).click();
  const brief = page.getByRole("complementary", { name: "Brief" });
  await expect(brief).toContainText("Source");
  await expect(brief).toContainText("Inventory");
  await tree.getByRole("button", { name: /^customers \d+%$/ }).click();
  const fields = page.getByRole("list", { name: "Fields" });
  await expect(fields.getByRole("button")).toHaveCount(4);
  await expect(fields.getByRole("button", { name: /Balance/ })).toContainText("number");
  await fields.getByRole("button", { name: /Joined/ }).click();
  await expect(brief).toContainText("Field Brief");
  await expect(brief).toContainText("66.7%");
});

test("mounts and unmounts the backup drive", async ({ page }) => {
  await signInInBrowser(page, server, {
    os_app_mode: "admin",
    os_admin_route: "system",
    os_systems_menu: "backups",
  });
  const side = page.getByRole("complementary", { name: "Details" });
  await expect(side.getByText("Not Mounted", { exact: true })).toBeVisible();
  await side.getByRole("button", { name: "Unmounted" }).click();
  await expect(side.getByText("Ready", { exact: true })).toBeVisible();
  await expect(side.getByText("Click to unmount before unplugging")).toBeVisible();
  await side.getByRole("button", { name: "Mounted" }).click();
  await expect(side.getByRole("button", { name: "Unmounted" })).toBeEnabled();
  await expect(side.getByText("Drive is unmounted — safe to unplug")).toBeVisible();
  // The backup made at start is listed with its size.
  await expect(
    page.getByRole("region", { name: "backups" }).getByRole("cell", { name: "active" }),
  ).toBeVisible();
});
