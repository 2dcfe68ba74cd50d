import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { StartedServer } from "../../tools/local-server/test-support/startServer.mjs";
import { DesktopApp } from "./desktopApp";
import { waitFor } from "./display";

/**
 * A home whose installation names the local server as the `local` environment and its
 * support server, with any further entries of the environments file (`map`).
 */
export function homeForServer(
  server: StartedServer,
  entries: Record<string, unknown> = {},
): { home: string; remove(): void } {
  const home = mkdtempSync(join(tmpdir(), "quorvel-home-"));
  mkdirSync(join(home, ".config/quorvel"), { recursive: true });
  writeFileSync(
    join(home, ".config/quorvel/environments.json"),
    JSON.stringify({ local: server.baseUrl, support: server.supportUrl, ...entries }),
  );
  return { home, remove: () => rmSync(home, { recursive: true, force: true }) };
}

/**
 * The desktop app signed in to the local server as the demo administrator: the token
 * goes into the app's token store, as the sign-in screen would put it, and the page
 * starts again on the workspace. `storage` is page storage to set first (layout keys);
 * `ready` the element whose presence says the page is there (a list row by default).
 */
export async function startSignedIn(
  server: StartedServer,
  home: string,
  storage: Record<string, string> = {},
  env: Record<string, string> = {},
  ready = "[data-row-id]",
): Promise<DesktopApp> {
  const answer = await fetch(`${server.baseUrl}api/auth`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: server.demoEmail, password: server.demoPassword }),
  });
  const { accessToken } = (await answer.json()) as { accessToken: string };
  const app = await DesktopApp.start({ home, env });
  try {
    await app.call("shell", "token_store_write", { key: "localAccessToken", value: accessToken });
    await app.execute(
      `localStorage.setItem("systemEnv", "local");
       for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, value);`,
      storage,
    );
    await app.navigate("app://main/index.html");
    await waitFor(() =>
      app.execute<boolean>("return document.querySelectorAll(arguments[0]).length > 0", ready),
    );
    return app;
  } catch (error) {
    // The caller never gets the app to stop: its X server and processes must not outlive the test.
    await app.stop();
    throw error;
  }
}
