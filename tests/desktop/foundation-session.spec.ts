import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { pointAt } from "../support/pointer";
import { theOnlyWindow, visibleWindowsNamed, xdotool } from "../support/x11";

// The desktop app against a real local server: the environment address comes from the
// installation's configuration file, and the session token lives in the token store
// (an encrypted file here: no keyring runs under the test display), not in page storage.

let server: StartedServer;
let home: string;

test.beforeAll(async () => {
  server = await startServer();
  home = mkdtempSync(join(tmpdir(), "quorvel-home-"));
  mkdirSync(join(home, ".config/quorvel"), { recursive: true });
  writeFileSync(
    join(home, ".config/quorvel/environments.json"),
    JSON.stringify({ local: server.baseUrl, demo: "file:///etc/passwd" }),
  );
});
test.afterAll(async () => {
  await server?.stop();
  rmSync(home, { recursive: true, force: true });
});

async function typeInto(app: DesktopApp, selector: string, text: string) {
  const display = app.display.display;
  await pointAt(app, await theOnlyWindow(display, "Quorvel"), selector);
  await xdotool(display, "click", "1");
  await xdotool(display, "type", "--delay", "20", text);
  // The X server delivers the keys after xdotool returns; wait until all have arrived.
  await waitFor(() =>
    app.execute<boolean>(
      "return document.querySelector(arguments[0]).value === arguments[1]",
      selector,
      text,
    ),
  );
}

const shown = (app: DesktopApp, selector: string) =>
  waitFor(() => app.execute<boolean>("return !!document.querySelector(arguments[0])", selector));

test("signs in to the configured local environment and keeps the token in the token store", async () => {
  let app = await DesktopApp.start({ home });
  try {
    expect(
      await app.execute<(string | null)[]>(
        "return ['localClientApi', 'demoClientApi'].map((key) => localStorage.getItem(key))",
      ),
    ).toEqual([server.baseUrl, null]);

    // main → demo → local
    await app.execute("document.querySelector('.os-sign-in__env').click()");
    await app.execute("document.querySelector('.os-sign-in__env').click()");
    expect(await app.execute<string>("return localStorage.getItem('systemEnv')")).toBe("local");
    await typeInto(app, "#os-email", server.demoEmail);
    await typeInto(app, "#os-password", server.demoPassword);
    await xdotool(app.display.display, "key", "Return");
    await shown(app, ".os-titlebar");

    const stored = await app.call("shell", "token_store_snapshot");
    const token = stored.ok ? (stored.value as Record<string, string>).localAccessToken : undefined;
    expect(token).toMatch(/.{16,}/);
    expect(
      await app.execute("return Object.keys(localStorage).filter((key) => key.endsWith('AccessToken'))"),
    ).toEqual([]);
    const sealed = join(home, ".local/share/com.brenmark.quorvel/token-store.sealed");
    await waitFor(async () => statSync(sealed, { throwIfNoEntry: false }) !== undefined);
    expect(statSync(sealed).mode & 0o777).toBe(0o600);
    expect(readFileSync(sealed).includes(token as string)).toBe(false);
  } finally {
    await app.stop();
  }

  // A new start is signed in at once; signing out is remembered across the next one.
  app = await DesktopApp.start({ home });
  try {
    await shown(app, ".os-titlebar");
    await app.execute("document.querySelector('.os-titlebar__logo-button').click()");
    await shown(app, ".os-settings");
    await app.execute(
      "[...document.querySelectorAll('.os-settings__row')].find((row) => row.textContent === 'Log Out').click()",
    );
    await shown(app, ".os-sign-in");
    expect(await app.call("shell", "token_store_snapshot")).toEqual({ ok: true, value: {} });
  } finally {
    await app.stop();
  }
  app = await DesktopApp.start({ home });
  try {
    await shown(app, ".os-sign-in");
  } finally {
    await app.stop();
  }
});

test("the page reaches only the configured environments' servers and runs only its own scripts", async () => {
  const app = await DesktopApp.start({ home });
  try {
    const allowed = new URL(server.baseUrl);
    // The same server under another name is another origin, which no environment names.
    const other = new URL(server.baseUrl);
    other.hostname = "localhost";
    const outcome = await app.executeAsync<{
      policy: string | null;
      fetched: (number | string)[];
      sockets: string[];
      evaluated: string;
      violations: string[];
    }>(
      `const [allowed, other, done] = arguments;
       const violations = [];
       document.addEventListener("securitypolicyviolation", (event) => violations.push(event.effectiveDirective));
       const reach = (origin) => fetch(origin + "/no-such-path").then((answer) => answer.status, () => "refused");
       // A refused WebSocket may throw at once or report an error later.
       const connect = (origin) =>
         new Promise((settle) => {
           const socket = new WebSocket(origin.replace(/^http/, "ws") + "/socket.io/?EIO=4&transport=websocket");
           socket.onopen = () => { socket.close(); settle("open"); };
           socket.onerror = () => settle("refused");
         }).catch(() => "refused");
       (async () => {
         const policy = (await fetch("/index.html")).headers.get("content-security-policy");
         const fetched = [await reach(allowed), await reach(other)];
         const sockets = [await connect(allowed), await connect(other)];
         let evaluated;
         try { evaluated = String(eval("1 + 1")); } catch (error) { evaluated = error.name; }
         // Violation events are queued as tasks: let them arrive.
         await new Promise((settle) => setTimeout(settle, 100));
         done({ policy, fetched, sockets, evaluated, violations });
       })().catch((error) => done({ policy: String(error) }));`,
      allowed.origin,
      other.origin,
    );
    const ws = allowed.origin.replace(/^http/, "ws");
    expect(outcome.policy).toContain(`connect-src 'self' ${allowed.origin} ${ws};`);
    expect(outcome.policy).toContain("script-src 'self' 'wasm-unsafe-eval';");
    expect(outcome).toMatchObject({
      fetched: [404, "refused"],
      sockets: ["open", "refused"],
      evaluated: "EvalError",
    });
    expect(outcome.violations).toEqual(expect.arrayContaining(["connect-src", "script-src"]));
  } finally {
    await app.stop();
  }
});

test("a fresh profile opens on the installation's default environment; a choice made later stays", async () => {
  const freshHome = mkdtempSync(join(tmpdir(), "quorvel-home-"));
  mkdirSync(join(freshHome, ".config/quorvel"), { recursive: true });
  writeFileSync(
    join(freshHome, ".config/quorvel/environments.json"),
    JSON.stringify({ default: "local", local: server.baseUrl.replace(/\/$/, "") }),
  );
  const environmentShown = (app: DesktopApp) =>
    app.execute<[string | null, string | null]>(
      "return [document.querySelector('.os-sign-in__env')?.textContent ?? null, localStorage.getItem('systemEnv')]",
    );
  try {
    let app = await DesktopApp.start({ home: freshHome });
    try {
      await shown(app, "#os-email");
      expect(await environmentShown(app)).toEqual(["local", "local"]);
      // The address is stored as a base that request paths are appended to.
      expect(await app.execute<string>("return localStorage.getItem('localClientApi')")).toBe(server.baseUrl);
      await app.execute("document.querySelector('.os-sign-in__env').click()"); // local → main
    } finally {
      await app.stop();
    }
    app = await DesktopApp.start({ home: freshHome });
    try {
      await shown(app, "#os-email");
      expect(await environmentShown(app)).toEqual(["main", "main"]);
    } finally {
      await app.stop();
    }
  } finally {
    rmSync(freshHome, { recursive: true, force: true });
  }
});

test("a welcome link opens the set-password form, and the new password signs in", async () => {
  const welcomeHome = mkdtempSync(join(tmpdir(), "quorvel-home-"));
  mkdirSync(join(welcomeHome, ".config/quorvel"), { recursive: true });
  writeFileSync(
    join(welcomeHome, ".config/quorvel/environments.json"),
    JSON.stringify({ local: server.baseUrl }),
  );
  const app = await DesktopApp.start({
    home: welcomeHome,
    args: [`quorvel://welcome?token=${server.welcomeToken}`],
  });
  try {
    await shown(app, "#os-new-password");
    // The token is taken out of the page's address at once.
    expect(await app.execute<string>("return location.href")).toBe("app://main/index.html");
    await app.execute("document.querySelector('.os-sign-in__env').click()");
    await app.execute("document.querySelector('.os-sign-in__env').click()");
    await typeInto(app, "#os-new-password", "a-new-password-1");
    await xdotool(app.display.display, "key", "Return");
    await shown(app, ".os-titlebar");
    const stored = await app.call("shell", "token_store_snapshot");
    expect(stored.ok && (stored.value as Record<string, string>).localAccessToken).toMatch(/.{16,}/);
  } finally {
    await app.stop();
    rmSync(welcomeHome, { recursive: true, force: true });
  }
});

test("a welcome link opened while the app runs comes to its window instead of a second one", async () => {
  const app = await DesktopApp.start();
  try {
    await shown(app, "#os-email");
    // The later start hands the link over and ends; the running window shows the form.
    expect(await app.startAgain(["quorvel://welcome?token=opened-while-running"])).toBe(0);
    await shown(app, "#os-new-password");
    expect(await visibleWindowsNamed(app.display.display, "Quorvel")).toHaveLength(1);

    // Signed in, the link cannot open the form; the user is told so and nothing else changes.
    await app.call("shell", "token_store_write", { key: "mainAccessToken", value: "a-session" });
    await app.execute("location.reload()");
    await shown(app, ".os-titlebar");
    expect(await app.startAgain(["quorvel://welcome?token=opened-while-signed-in"])).toBe(0);
    await waitFor(() =>
      app.execute<boolean>(
        "return document.querySelector('.os-toast--visible')?.textContent.includes('sign out to set that account') ?? false",
      ),
    );
    expect(await app.execute<boolean>("return !!document.querySelector('.os-titlebar')")).toBe(true);
  } finally {
    await app.stop();
  }
});
