import { expect, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";

// The agent console in Chromium against a real support server, with a second page
// standing in for a user's app on the signalling side (the picture is the desktop
// suite's: tests/desktop/support-session.spec.ts).

let server: StartedServer;

test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

/** The access token of the demo administrator, signed in to the local server. */
async function signedInToken(): Promise<string> {
  const response = await fetch(`${server.baseUrl}api/auth`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: server.demoEmail, password: server.demoPassword }),
  });
  return ((await response.json()) as { accessToken: string }).accessToken;
}

/**
 * A user's support connection in a page of the support server's origin, proving its user
 * with `token`; events land in `window.heard`.
 */
async function userClient(page: Page, hardware: string, token: string) {
  await page.goto(server.supportUrl);
  await page.evaluate(
    async ({ installation, accessToken }) => {
      const { io } = await import("/socket.io/socket.io.esm.min.js" as string);
      const heard: [string, unknown][] = [];
      const socket = io({
        path: "/socket.io/",
        transports: ["websocket"],
        auth: { environment: "local", hardware: installation, token: accessToken },
      });
      socket.onAny((name: string, payload: unknown) => heard.push([name, payload]));
      Object.assign(window, { heard, user: socket });
      await new Promise((resolve) => socket.once("connect", resolve));
    },
    { installation: hardware, accessToken: token },
  );
}

const heard = (page: Page, name: string) =>
  page.evaluate(
    (event) =>
      (window as unknown as { heard: [string, unknown][] }).heard
        .filter(([n]) => n === event)
        .map(([, p]) => p),
    name,
  );

test("an agent signs in, accepts a waiting request and ends the session", async ({ page, context }) => {
  await page.goto(server.supportUrl);
  await page.getByLabel("Password").fill("wrong");
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByRole("alert")).toHaveText(
    "Support authentication error: wrong agent name or password",
  );
  await page.getByLabel("Password").fill(server.agentPassword);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByText(`signed in as ${server.agentName}`)).toBeVisible();
  await expect(page.getByText("No one is waiting.")).toBeVisible();

  const user = await context.newPage();
  await userClient(user, "install-e2e", await signedInToken());
  await expect.poll(() => heard(user, "support:presence")).toEqual([{ online: true }]);
  await user.evaluate(() =>
    (window as unknown as { user: { emit(e: string, p: object): void } }).user.emit("support:request", {}),
  );
  // The agent sees which signed-in user asks.
  const asker = `Avery Quinn <${server.demoEmail}>`;
  const request = page.getByRole("listitem").filter({ hasText: `local · install-e2e · ${asker}` });
  await request.getByRole("button", { name: "Accept" }).click();
  await expect.poll(async () => (await heard(user, "support:accepted")).length).toBe(1);
  await expect(page.getByText(`Connecting to local · install-e2e · ${asker}`)).toBeVisible();
  await expect(page.locator("#timeline")).toContainText("server support:accepted ok: An agent accepted");
  await expect(page.getByText("No one is waiting.")).toBeVisible();

  await page.getByRole("button", { name: "End session" }).click();
  await expect(page.getByText("Ended (agent-ended)")).toBeVisible();
  await expect
    .poll(async () => (await heard(user, "support:ended")).map((e) => (e as { reason: string }).reason))
    .toEqual(["agent-ended"]);
});
