import { expect, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";

// The front end in Chromium against a real local operations server, which also serves
// the built front end under /app/. Outside the desktop app the page storage holds
// the environment's address, as a browser has no protected token store.

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

/** Opens the front end with `local` pointing at the server, signed out. */
async function openSignedOut(page: Page, path = "") {
  await page.goto(`${server.baseUrl}app/`);
  await page.evaluate((api) => {
    localStorage.clear();
    localStorage.setItem("systemEnv", "local");
    localStorage.setItem("localClientApi", api);
  }, server.baseUrl);
  await page.goto(`${server.baseUrl}app/${path}`);
}

async function signIn(page: Page, email: string, password: string) {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign In" }).click();
}

test("signs in to local with the demo account, keeps the session across a reload and signs out", async ({
  page,
}) => {
  await openSignedOut(page);
  await expect(page.getByRole("button", { name: "local" })).toHaveCSS(
    "background-color",
    "rgb(254, 215, 170)",
  );
  await expect(page.getByText(/^v/)).toHaveText("vunknown"); // no desktop shell to ask

  const answers: string[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith("api/auth")) answers.push(JSON.stringify(request.headers()));
  });
  await signIn(page, server.demoEmail, server.demoPassword);
  await expect(page.locator(".os-app")).toBeVisible();
  await expect(page.locator(".os-titlebar .os-env-tag")).toHaveText("local");
  expect(JSON.parse(answers[0] ?? "{}")).toMatchObject({
    "x-request-os": "quorvel",
    "content-type": "application/json",
  });
  expect(answers[0]).not.toContain("authorization");
  const token = await page.evaluate(() => localStorage.getItem("localAccessToken"));
  expect(token).toBeTruthy();
  expect(await page.evaluate(() => localStorage.getItem("mainAccessToken"))).toBeNull();

  await page.reload();
  await expect(page.locator(".os-app")).toBeVisible();

  await page.getByRole("button", { name: "Settings" }).click();
  await expect(page.getByRole("dialog", { name: "Settings" })).toContainText("Environment: local");
  await page.getByRole("button", { name: "Log Out" }).click();
  await expect(page.getByRole("button", { name: "Sign In" })).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem("localAccessToken"))).toBeNull();
});

test("shows the server's own text for a refused sign-in and keeps what was typed", async ({ page }) => {
  await openSignedOut(page);
  await signIn(page, server.demoEmail, "not-the-password");
  await expect(page.getByRole("alert")).toHaveText("Invalid email or password");
  await expect(page.getByLabel("Email")).toHaveValue(server.demoEmail);
  await expect(page.getByLabel("Password")).toHaveValue("not-the-password");
  expect(await page.evaluate(() => localStorage.getItem("localAccessToken"))).toBeNull();

  // An empty password disables the button, but Enter still asks the server.
  await page.getByLabel("Password").fill("");
  await expect(page.getByRole("button", { name: "Sign In" })).toBeDisabled();
  const asked = page.waitForRequest((request) => request.url().endsWith("api/auth"));
  await page.getByLabel("Password").press("Enter");
  expect((await asked).postDataJSON()).toEqual({ email: server.demoEmail, password: "" });
  await expect(page.getByRole("alert")).toHaveText("Invalid email or password");
});

test("reports Auth Error when the environment has no API address", async ({ page }) => {
  await openSignedOut(page);
  // demo has no address in this installation.
  await page.getByRole("button", { name: "local" }).click();
  await page.getByRole("button", { name: "main" }).click();
  await expect(page.getByRole("button", { name: "demo" })).toHaveCSS(
    "background-color",
    "rgb(254, 215, 170)",
  );
  expect(await page.evaluate(() => localStorage.getItem("systemEnv"))).toBe("demo");
  await signIn(page, server.demoEmail, server.demoPassword);
  await expect(page.getByRole("alert")).toHaveText("Auth Error");

  // Three presses bring back the starting environment; only main is plain.
  await page.getByRole("button", { name: "demo" }).click();
  await expect(page.getByRole("button", { name: "local" })).toBeVisible();
  await page.getByRole("button", { name: "local" }).click();
  await expect(page.getByRole("button", { name: "main" })).not.toHaveCSS(
    "background-color",
    "rgb(254, 215, 170)",
  );
});

test("sets a first password with a set-password token and signs in with it", async ({ page }) => {
  await openSignedOut(page, `?welcome=${server.welcomeToken}`);
  await expect(page.getByLabel("Set Password")).toBeFocused();
  expect(page.url()).not.toContain("welcome");
  // The form says whose password it sets, and where, before it takes one.
  await expect(page.getByRole("definition")).toHaveText([
    "Priya Nand (priya.nand@quorvel.local)",
    `local (${new URL(server.baseUrl).host})`,
  ]);
  await page.getByLabel("Set Password").fill("short");
  await page.getByRole("button", { name: "Sign In" }).click();
  await expect(page.getByRole("alert")).toHaveText("The password must have at least 8 characters");
  await page.getByLabel("Set Password").fill("a-long-new-password");
  await page.getByLabel("Set Password").press("Enter");
  await expect(page.locator(".os-app")).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem("localAccessToken"))).toBeTruthy();
});

test("a used set-password token leaves a way back to the ordinary sign-in", async ({ page }) => {
  const sent: string[] = [];
  page.on("request", (request) => sent.push(new URL(request.url()).pathname));
  await openSignedOut(page, "?welcome=already-used-token");
  // Refused before any password is typed, and no password can be sent for it.
  await expect(page.getByRole("alert")).toHaveText("This set-password token is invalid or has expired");
  await expect(page.getByRole("definition")).toHaveCount(0);
  await page.getByLabel("Set Password").fill("a-long-new-password");
  await expect(page.getByRole("button", { name: "Sign In" })).toBeDisabled();
  await page.getByLabel("Set Password").press("Enter");
  expect(sent).not.toContain("/api/welcome");

  await page.getByRole("button", { name: "Use email and password" }).click();
  await expect(page.getByLabel("Set Password")).toHaveCount(0);
  await expect(page.getByRole("alert")).toHaveCount(0);
  await expect(page.getByLabel("Password")).toBeFocused();
  await signIn(page, server.demoEmail, server.demoPassword);
  await expect(page.locator(".os-app")).toBeVisible();
});

test("applies theme, font size, sound level and mode from the settings and keeps them across a reload", async ({
  page,
}) => {
  await openSignedOut(page);
  await signIn(page, server.demoEmail, server.demoPassword);
  await page.getByRole("button", { name: "Settings" }).click();
  const settings = page.getByRole("dialog", { name: "Settings" });
  await settings.getByRole("button", { name: /Dark Mode/ }).click();
  await settings.getByRole("button", { name: /Font Size/ }).click();
  await settings.getByRole("button", { name: "Sound level 1" }).click();
  await expect(settings.locator(".os-sound-box--lit")).toHaveCount(2);
  await settings.getByRole("button", { name: /Administration/ }).click();
  await expect(settings).toBeHidden();
  await expect(page.locator(".os-admin-menu__button")).toHaveText("System");

  await page.reload();
  await expect(page.locator(".os-admin-menu__button")).toHaveText("System");
  expect(await page.evaluate(() => document.documentElement.getAttribute("data-theme"))).toBe("dark");
  await expect(page.locator("body")).toHaveCSS("font-size", "10px");
  expect(
    await page.evaluate(() =>
      ["theme", "fontSize", "sound", "os_app_mode"].map((key) => localStorage.getItem(key)),
    ),
  ).toEqual(["dark", "10px", "2", "admin"]);
  await page.getByRole("button", { name: "Settings" }).click();
  await expect(page.getByRole("dialog", { name: "Settings" }).locator(".os-sound-box--lit")).toHaveCount(2);
});
