import { existsSync, renameSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { buildDir, DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { appVersion } from "../support/paths";
import { hasEnded } from "../support/processes";
import {
  property,
  resizeWindow,
  theOnlyWindow,
  visibleWindowsNamed,
  windowPid,
  windowSize,
} from "../support/x11";

test.describe("desktop shell", () => {
  let app: DesktopApp;
  let windowId: string;

  test.beforeAll(async () => {
    app = await DesktopApp.start();
    windowId = await theOnlyWindow(app.display.display, "Quorvel");
  });
  test.afterAll(async () => app?.stop());

  test("opens one undecorated 1300 × 820 window titled Quorvel, with the app's icon", async () => {
    expect(await visibleWindowsNamed(app.display.display, "Quorvel")).toEqual([windowId]);
    expect(await windowSize(app.display.display, windowId)).toEqual({ width: 1300, height: 820 });
    // Motif hints: flags bit 2 (decorations) set, decorations 0.
    expect(await property(app.display.display, windowId, "_MOTIF_WM_HINTS")).toMatch(/= 0x2, 0x0, 0x0/);
    expect(await property(app.display.display, windowId, "WM_NORMAL_HINTS")).toContain(
      "program specified minimum size: 1170 by 1",
    );
    expect(await property(app.display.display, windowId, "_NET_WM_ICON")).toContain("Icon (128 x 128)");
  });

  test("narrowing stops at 1170 pixels of width while the height shrinks freely", async () => {
    await resizeWindow(app.display.display, windowId, 700, 240);
    const size = await waitFor(async () => {
      const current = await windowSize(app.display.display, windowId);
      return current.height === 240 && current;
    });
    expect(size).toEqual({ width: 1170, height: 240 });
    await resizeWindow(app.display.display, windowId, 1300, 820);
  });

  test("serves the page in JetBrains Mono from the app's own origin, and unknown paths as the entry page", async () => {
    const page = await app.execute<{ origin: string; font: string; fontsLoaded: boolean }>(
      `return { origin: location.origin, font: getComputedStyle(document.body).fontFamily,
                fontsLoaded: document.fonts.check('11px "JetBrains Mono"') };`,
    );
    expect(page).toEqual({ origin: "app://main", font: '"JetBrains Mono", monospace', fontsLoaded: true });

    const fetched = await app.executeAsync<{ route: string; type: string | null; css: string | null }>(
      `const done = arguments[0];
       (async () => {
         const route = await (await fetch("/some/client/route")).text();
         const css = document.querySelector('link[rel="stylesheet"]').getAttribute("href");
         const cssResponse = await fetch(css);
         done({ route, type: cssResponse.headers.get("content-type"), css });
       })().catch((e) => done({ route: String(e), type: null, css: null }));`,
    );
    expect(fetched.route).toContain('<div id="root"></div>');
    expect(fetched.type).toBe("text/css; charset=utf-8");
  });

  test("refuses a call with a missing or ill-typed argument before anything runs", async () => {
    expect(await app.call("shell", "window_set_fullscreen", {})).toEqual({
      ok: false,
      error: "command window_set_fullscreen missing required key fullscreen",
    });
    expect(await app.call("shell", "window_set_fullscreen", { fullscreen: "yes" })).toEqual({
      ok: false,
      error:
        'invalid args `fullscreen` for command `window_set_fullscreen`: invalid type: string "yes", expected a boolean',
    });
    expect(await app.call("shell", "window_is_fullscreen")).toEqual({ ok: true, value: false });
    expect(await app.call("invoke", "no_such_command")).toEqual({
      ok: false,
      error: "command no_such_command not found",
    });
  });

  test("lets the page toggle fullscreen and read the version", async () => {
    expect(await app.call("shell", "app_version")).toEqual({ ok: true, value: appVersion });
    expect(await app.call("shell", "window_set_fullscreen", { fullscreen: true })).toEqual({
      ok: true,
      value: null,
    });
    await waitFor(async () => {
      const state = await app.call("shell", "window_is_fullscreen");
      return state.ok && state.value === true;
    });
    await app.call("shell", "window_set_fullscreen", { fullscreen: false });
    await waitFor(async () => (await windowSize(app.display.display, windowId)).width === 1300);
  });

  test("refuses to hand a file: address to the system", async () => {
    expect(await app.call("shell", "opener_open_url", { url: "file:///etc/passwd" })).toEqual({
      ok: false,
      error: "opening file:///etc/passwd is not allowed: only http, https, mailto and tel addresses",
    });
  });

  test("a script injected into the page cannot take the bridge's key or reach a command around the bridge", async () => {
    const attack = await app.executeAsync<{ captured: number; forged: string }>(
      `const done = arguments[0];
       const handler = window.webkit.messageHandlers.quorvel;
       const proto = Object.getPrototypeOf(handler);
       const original = proto.postMessage;
       const seen = [];
       const spy = function (message) { seen.push(message); return original.call(handler, message); };
       proto.postMessage = spy;
       handler.postMessage = spy;
       window.__QUORVEL__.shell("app_version").finally(async () => {
         proto.postMessage = original;
         delete handler.postMessage;
         const token = seen.map((message) => message?.token).find(Boolean) ?? "guess";
         const forged = await original
           .call(handler, { kind: "shell", name: "app_version", args: "{}", token })
           .then(() => "answered", () => "refused");
         done({ captured: seen.length, forged });
       });`,
    );
    expect(attack).toEqual({ captured: 0, forged: "refused" });
    // The app's own calls still go through.
    expect(await app.call("shell", "app_version")).toEqual({ ok: true, value: "0.1.31" });
  });

  test("page script can neither pass off an event as the native side's nor take over its delivery", async () => {
    const attack = await app.execute<{ heard: string[]; bridgeKept: boolean }>(
      `const bridge = window.__QUORVEL__;
       const heard = (window.__heard = []);
       window.__stolen = [];
       bridge.listen("app:welcome-link", function listener({ payload }) {
         heard.push(payload.token);
         // The delivering call's arguments hold its key: they must stay out of reach.
         try {
           const caller = listener.caller;
           if (caller) window.__stolen.push(String(caller.arguments?.[0]));
         } catch {}
       });
       bridge.deliver("app:welcome-link", { token: "forged" });
       bridge.deliver("guess", "app:welcome-link", { token: "forged" });
       const takeOver = (...args) => window.__stolen.push(String(args[0]));
       try { bridge.deliver = takeOver; } catch {}
       try { Object.defineProperty(bridge, "deliver", { value: takeOver }); } catch {}
       try { Object.defineProperty(window, "__QUORVEL__", { value: { ...bridge, deliver: takeOver } }); } catch {}
       return { heard: [...heard], bridgeKept: window.__QUORVEL__ === bridge && bridge.deliver !== takeOver };`,
    );
    expect(attack).toEqual({ heard: [], bridgeKept: true });

    // The native side's own event still arrives, and nothing of it was caught.
    expect(await app.startAgain(["quorvel://welcome?token=from-the-link"])).toBe(0);
    await waitFor(() => app.execute<boolean>("return window.__heard.length > 0"));
    expect(await app.execute("return [window.__heard, window.__stolen]")).toEqual([["from-the-link"], []]);
  });
});

test("runs entirely from the compiled-in asset table", async () => {
  const dist = join(buildDir, "frontend-dist");
  const hidden = `${dist}.hidden-for-test`;
  renameSync(dist, hidden);
  let app: DesktopApp | undefined;
  try {
    const started = await DesktopApp.start();
    app = started;
    // The page renders after load: wait for the front end to fill its container.
    const shown = await waitFor(() =>
      started.execute<boolean>("return document.getElementById('root').childElementCount > 0"),
    );
    expect(shown).toBe(true);
    expect(await app.execute<string>("return getComputedStyle(document.body).fontFamily")).toBe(
      '"JetBrains Mono", monospace',
    );
  } finally {
    try {
      await app?.stop();
    } finally {
      renameSync(hidden, dist);
    }
  }
});

test("a request to end closes the window and shuts the app down cleanly", async () => {
  const app = await DesktopApp.start();
  try {
    const window = await theOnlyWindow(app.display.display, "Quorvel");
    const pid = await windowPid(app.display.display, window);
    const socket = join(app.home, ".local/share/com.brenmark.quorvel/instance.socket");
    expect(existsSync(socket)).toBe(true);
    process.kill(pid, "SIGTERM");
    await waitFor(async () => hasEnded(pid));
    // Only the normal shutdown removes the single-instance socket; a killed process leaves it.
    expect(existsSync(socket)).toBe(false);
  } finally {
    await app.stop();
  }
});
