import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { dropFilesFromAnotherApp } from "../support/dragSource";
import { pointAt } from "../support/pointer";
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

async function clickAt(app: DesktopApp, appWindow: string, selector: string, modifier?: string) {
  const display = app.display.display;
  await pointAt(app, appWindow, selector);
  if (modifier) await xdotool(display, "keydown", modifier);
  await xdotool(display, "click", "1");
  if (modifier) await xdotool(display, "keyup", modifier);
}

test.describe("links and dropped files", () => {
  let app: DesktopApp;
  let opened: string;
  // Found once: a drop leaves GTK's hidden drag window, also named after the app.
  let appWindow: string;

  test.beforeAll(async () => {
    const setup = homeWithRecordingBrowser();
    opened = setup.opened;
    app = await DesktopApp.start({ home: setup.home });
    appWindow = await theOnlyWindow(app.display.display, "Quorvel");
    await app.execute(`
      document.body.insertAdjacentHTML("beforeend", \`
        <div id="links" style="position:fixed;top:60px;left:20px;display:flex;gap:20px;z-index:9">
          <a id="ctrl-http" href="http://docs.example.test/guide">ctrl</a>
          <a id="blank-mailto" href="mailto:help@example.test" target="_blank">mail</a>
          <a id="blank-file" href="file:///etc/hostname" target="_blank">file</a>
          <a id="plain-hash" href="#section">plain</a>
          <a id="plain-https" href="https://docs.example.test/plain">outside</a>
        </div>\`);`);
  });
  test.afterAll(async () => app?.stop());

  // A drop zone that records each drop it gets: target, text and files with their bytes.
  // The shell's own file-drop events are counted too.
  const watchDrops = () =>
    app.execute(`
      window.__drops = [];
      window.__shellDrops = 0;
      if (document.getElementById("drop-zone")) return;
      window.__QUORVEL__.listen("window:file-drop", () => window.__shellDrops++);
      document.body.insertAdjacentHTML("beforeend",
        '<div id="drop-zone" style="position:fixed;left:500px;top:300px;width:300px;height:200px;z-index:9"></div>');
      const zone = document.getElementById("drop-zone");
      zone.addEventListener("dragover", (e) => e.preventDefault());
      zone.addEventListener("drop", async (e) => {
        e.preventDefault();
        const text = e.dataTransfer.getData("text/plain");
        const files = [];
        for (const f of e.dataTransfer.files)
          files.push({ name: f.name, size: f.size, type: f.type, bytes: [...new Uint8Array(await f.arrayBuffer())] });
        window.__drops.push({ target: e.target.id, text, files });
      });`);
  const drops = async () => {
    await waitFor(async () => (await app.execute<unknown[]>("return window.__drops")).length > 0);
    // Time for a second drop, were one to come.
    await new Promise((settle) => setTimeout(settle, 500));
    return app.execute<unknown[]>("return window.__drops");
  };
  const shellDrops = () => app.execute<number>("return window.__shellDrops");

  const openedUrls = () =>
    existsSync(opened) ? readFileSync(opened, "utf8").split("\n").filter(Boolean) : [];

  test("a Ctrl-click on an http link and a click on a _blank mailto link go to the default handler", async () => {
    await clickAt(app, appWindow, "#ctrl-http", "ctrl");
    await clickAt(app, appWindow, "#blank-mailto");
    await waitFor(async () => openedUrls().length >= 2);
    expect(openedUrls()).toEqual(["http://docs.example.test/guide", "mailto:help@example.test"]);
  });

  test("a plain click on a link to another site opens it outside and the window stays on the app", async () => {
    await clickAt(app, appWindow, "#plain-https");
    await waitFor(async () => openedUrls().length >= 3);
    expect(openedUrls()[2]).toBe("https://docs.example.test/plain");
    expect(await app.execute<string>("return location.origin")).toBe("app://main");
  });

  test("a file: link is never handed to the system and a plain link navigates in the page", async () => {
    await clickAt(app, appWindow, "#blank-file");
    await clickAt(app, appWindow, "#plain-hash");
    await waitFor(async () => (await app.execute<string>("return location.hash")) === "#section");
    expect(await app.execute<string>("return location.href")).toBe("app://main/index.html#section");
    expect(openedUrls()).toEqual([
      "http://docs.example.test/guide",
      "mailto:help@example.test",
      "https://docs.example.test/plain",
    ]);
  });

  // WebKitGTK hands the page the drop event of an outside drag without its files;
  // the shell reads them and the page's helper puts them on that drop.
  test("files dropped on the window from another application reach the page's drop handler", async () => {
    const display = app.display.display;
    const report = join(app.home, "quarterly report.txt");
    const scan = join(app.home, "scan.bin");
    writeFileSync(report, "Q3 figures\n");
    writeFileSync(scan, Buffer.from([0, 255, 128, 10, 13, 0]));
    await watchDrops();
    const appOrigin = await windowOrigin(display, appWindow);
    await dropFilesFromAnotherApp(display, [report, scan], { x: appOrigin.x + 600, y: appOrigin.y + 400 });
    // One drop, on the element under the pointer, with both files whole.
    expect(await drops()).toEqual([
      {
        target: "drop-zone",
        text: "",
        files: [
          {
            name: "quarterly report.txt",
            size: 11,
            type: "text/plain",
            bytes: [...Buffer.from("Q3 figures\n")],
          },
          { name: "scan.bin", size: 6, type: "application/octet-stream", bytes: [0, 255, 128, 10, 13, 0] },
        ],
      },
    ]);
    expect(await shellDrops()).toBe(1);
    expect(await app.execute<string>("return location.origin")).toBe("app://main");
  });

  test("a drag inside the page keeps its own data, and a file address it carries is never read", async () => {
    const display = app.display.display;
    await app.execute(`
      document.body.insertAdjacentHTML("beforeend", \`
        <div id="page-source" draggable="true"
             style="position:fixed;left:100px;top:300px;width:120px;height:60px;background:#ccc;z-index:9">row</div>\`);
      document.getElementById("page-source").addEventListener("dragstart", (e) => {
        for (const [type, value] of Object.entries(window.__dragData)) e.dataTransfer.setData(type, value);
      });`);
    const origin = await windowOrigin(display, appWindow);
    const dragRowToZone = async (data: Record<string, string>) => {
      await watchDrops();
      await app.execute("window.__dragData = arguments[0]", data);
      await xdotool(display, "mousemove", String(origin.x + 160), String(origin.y + 330));
      await xdotool(display, "mousedown", "1");
      for (let step = 1; step <= 10; step++) {
        await xdotool(
          display,
          "mousemove",
          String(origin.x + 160 + step * 50),
          String(origin.y + 330 + step * 7),
        );
        await new Promise((settle) => setTimeout(settle, 80));
      }
      await xdotool(display, "mouseup", "1");
      return drops();
    };

    expect(await dragRowToZone({ "text/plain": "lot 42" })).toEqual([
      { target: "drop-zone", text: "lot 42", files: [] },
    ]);
    // The web view hides the strings of a drag that names files; the shell reads
    // nothing for a drag that started here, so no file of the machine reaches the page.
    expect(await dragRowToZone({ "text/plain": "lot 42", "text/uri-list": "file:///etc/hostname" })).toEqual([
      { target: "drop-zone", text: "", files: [] },
    ]);
    expect(await shellDrops()).toBe(0);
  });
});

test("no page outside the app loads in the window when the page navigates away", async () => {
  let requests = 0;
  const server: Server = createServer((_, response) => {
    requests++;
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end("<!doctype html><title>elsewhere</title><p>elsewhere</p>");
  });
  await new Promise<void>((listening) => server.listen(0, "127.0.0.1", listening));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  const outside = `http://127.0.0.1:${port}/`;
  const app = await DesktopApp.start();
  try {
    const stillTheApp = async () => {
      // Time for a navigation to commit, were it allowed.
      await new Promise((settle) => setTimeout(settle, 1000));
      expect(await app.execute<string>("return location.origin")).toBe("app://main");
      expect(await app.execute<string>("return typeof window.__QUORVEL__")).toBe("object");
    };
    await app.execute("location.href = arguments[0]", outside);
    await stillTheApp();
    await app.execute("location.replace(arguments[0] + 'replaced')", outside);
    await stillTheApp();
    await app.execute("location.href = 'data:text/html,<title>data</title>'");
    await stillTheApp();
    expect(requests).toBe(0);
  } finally {
    await app.stop();
    server.close();
  }
});
