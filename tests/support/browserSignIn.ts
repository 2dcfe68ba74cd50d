import type { Page } from "@playwright/test";
import type { StartedServer } from "../../tools/local-server/test-support/startServer.mjs";

/**
 * Opens the front end that the local server serves under /app/, with `local` pointing at
 * that server and the given page storage, and signs in (the demo administrator by default).
 */
export async function signInInBrowser(
  page: Page,
  server: StartedServer,
  storage: Record<string, string> = {},
  email = server.demoEmail,
): Promise<void> {
  await page.goto(`${server.baseUrl}app/`);
  await page.evaluate(
    ({ api, stored }) => {
      localStorage.clear();
      localStorage.setItem("systemEnv", "local");
      localStorage.setItem("localClientApi", api);
      for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    },
    { api: server.baseUrl, stored: storage },
  );
  await page.goto(`${server.baseUrl}app/`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(server.demoPassword);
  await page.getByRole("button", { name: "Sign In" }).click();
}
