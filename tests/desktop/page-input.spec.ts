import { type ChildProcess, spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { stopProcess, waitFor } from "../support/display";
import { DesktopApp, repoRoot } from "../support/desktopApp";
import { theOnlyWindow, windowOrigin, xdotool } from "../support/x11";

// A home whose default web browser is a script that records the addresses it gets:
// the desktop's real hand-off (GIO, mimeapps.list, a .desktop handler) end to end.
function homeWithRecordingBrowser(): { home: string; opened: string } {
  const home = mkdtempSync(join(tmpdir(), "quorvel-home-"));
  const opened = join(home, "opened-urls.txt");
  const applications = join(home, ".local/share/applications");
  mkdirSync(applications, { recursive: true });
  mkdirSync(join(home, ".config"), { recursive: true });
  writeFileSync(
    join(applications, "recording-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Recording browser\nExec=sh -c 'echo "$1" >> ${opened}' sh %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n`,
  );
  writeFileSync(
    join(home, ".config/mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=recording-browser.desktop\nx-scheme-handler/https=recording-browser.desktop\nx-scheme-handler/mailto=recording-browser.desktop\n",
  );
  return { home, opened };
}

async function clickAt(app: DesktopApp, selector: string, modifier?: string) {
  const display = app.display.display;
  const rect = await app.execute<{ x: number; y: number }>(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
    selector,
  );
  const origin = await windowOrigin(display, await theOnlyWindow(display, "Quorvel"));
  await xdotool(display, "mousemove", String(Math.round(origin.x + rect.x)), String(Math.round(origin.y + rect.y)));
  if (modifier) await xdotool(display, "keydown", modifier);
  await xdotool(display, "click", "1");
  if (modifier) await xdotool(display, "keyup", modifier);
}

test.describe("links and dropped files", () => {
  let app: DesktopApp;
  let opened: string;

  test.beforeAll(async () => {
    const setup = homeWithRecordingBrowser();
    opened = setup.opened;
    app = await DesktopApp.start({ home: setup.home });
    await app.execute(`
      document.body.insertAdjacentHTML("beforeend", \`
        <div id="links" style="position:fixed;top:60px;left:20px;display:flex;gap:20px;z-index:9">
          <a id="ctrl-http" href="http://docs.example.test/guide">ctrl</a>
          <a id="blank-mailto" href="mailto:help@example.test" target="_blank">mail</a>
          <a id="blank-file" href="file:///etc/hostname" target="_blank">file</a>
          <a id="plain-hash" href="#section">plain</a>
        </div>\`);`);
  });
  test.afterAll(async () => app?.stop());

  const openedUrls = () => (existsSync(opened) ? readFileSync(opened, "utf8").split("\n").filter(Boolean) : []);

  test("a Ctrl-click on an http link and a click on a _blank mailto link go to the default handler", async () => {
    await clickAt(app, "#ctrl-http", "ctrl");
    await clickAt(app, "#blank-mailto");
    await waitFor(async () => openedUrls().length >= 2);
    expect(openedUrls()).toEqual(["http://docs.example.test/guide", "mailto:help@example.test"]);
  });

  test("a file: link is never handed to the system and a plain link navigates in the page", async () => {
    await clickAt(app, "#blank-file");
    await clickAt(app, "#plain-hash");
    await waitFor(async () => (await app.execute<string>("return location.hash")) === "#section");
    expect(await app.execute<string>("return location.href")).toBe("app://main/index.html#section");
    expect(openedUrls()).toEqual(["http://docs.example.test/guide", "mailto:help@example.test"]);
  });

  // The drop event arrives, but WebKitGTK 2.50 hands the page neither the file
  // objects nor the uri-list of an XDND drop from another client. Kept as the
  // acceptance test for the fix.
  test.fixme("a file dropped on the window reaches the page as an HTML drop event with the file", async () => {
    const display = app.display.display;
    const file = join(app.home, "quarterly-report.txt");
    writeFileSync(file, "Q3 figures\n");
    await app.execute(`
      window.__drops = [];
      document.addEventListener("dragover", (e) => e.preventDefault());
      document.addEventListener("drop", async (e) => {
        e.preventDefault();
        for (const f of e.dataTransfer.files) window.__drops.push({ name: f.name, text: await f.text() });
      });`);
    const source: ChildProcess = spawn(join(repoRoot, "build/quorvel_test_drag_source"), [file], {
      env: { ...process.env, DISPLAY: display },
      stdio: "ignore",
    });
    try {
      const sourceWindow = await theOnlyWindow(display, "drag source");
      await xdotool(display, "windowmove", sourceWindow, "1400", "850");
      const appOrigin = await windowOrigin(display, await theOnlyWindow(display, "Quorvel"));
      const from = await windowOrigin(display, sourceWindow);
      await xdotool(display, "mousemove", String(from.x + 80), String(from.y + 40));
      await xdotool(display, "mousedown", "1");
      for (const [dx, dy] of [[20, 0], [-200, -200], [-600, -400], [-900, -500]])
        await xdotool(display, "mousemove", String(from.x + 80 + (dx as number)), String(from.y + 40 + (dy as number)));
      // Hover over the page for a while: WebKit answers each drag position only
      // after the page's dragover handler has run.
      for (let step = 0; step < 8; step++) {
        await xdotool(display, "mousemove", String(appOrigin.x + 600 + step * 5), String(appOrigin.y + 400));
        await new Promise((settle) => setTimeout(settle, 100));
      }
      await xdotool(display, "mouseup", "1");
      const drops = await waitFor(async () => {
        const found = await app.execute<{ name: string; text: string }[]>("return window.__drops");
        return found.length > 0 && found;
      });
      expect(drops).toEqual([{ name: "quarterly-report.txt", text: "Q3 figures\n" }]);
      expect(await app.execute<string>("return location.origin")).toBe("app://main");
    } finally {
      await stopProcess(source);
    }
  });
});

test("a page navigated away from the app's origin gets no bridge and no command", async () => {
  const server: Server = createServer((_, response) => {
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end("<!doctype html><title>elsewhere</title><p>elsewhere</p>");
  });
  await new Promise<void>((listening) => server.listen(0, "127.0.0.1", listening));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  const app = await DesktopApp.start();
  try {
    await app.navigate(`http://127.0.0.1:${port}/`);
    expect(await app.execute<string>("return document.title")).toBe("elsewhere");
    expect(await app.execute<string>("return typeof window.__QUORVEL__")).toBe("undefined");
    // Even a hand-made message to the native handler is refused.
    const direct = await app.executeAsync<string>(
      `const done = arguments[0];
       const handler = window.webkit?.messageHandlers?.quorvel;
       if (!handler) { done("no handler"); return; }
       handler.postMessage({ kind: "shell", name: "app_version", args: "{}", token: "guess" })
         .then((value) => done("answered " + value), () => done("refused"));`,
    );
    expect(["refused", "no handler"]).toContain(direct);
  } finally {
    await app.stop();
    server.close();
  }
});
