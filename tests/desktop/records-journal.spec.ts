import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";

// Nothing typed is lost: a record edited in the real app, which is then killed before
// the edit is saved, offers the edit back when the app starts again and opens it.

let server: StartedServer;
let home: { home: string; remove(): void };
let app: DesktopApp | undefined;

test.beforeAll(async () => {
  server = await startServer();
  home = homeForServer(server);
});
test.afterAll(async () => {
  await app?.stop();
  await server?.stop();
  home?.remove();
});

const field = `[data-box-id="dock-left"] [data-field-key="order_notes"]`;

const fieldValue = (running: DesktopApp) =>
  running.execute<string | null>(
    `return document.querySelector(arguments[0] + " textarea, " + arguments[0] + " input")?.value ?? null`,
    field,
  );

const saveState = (running: DesktopApp) =>
  running.execute<string | null>(
    `return document.querySelector('[data-box-id="dock-left"] .os-box__save')?.textContent ?? null`,
  );

test("an edit typed before the app was killed is offered back, and Restore puts it in unsaved", async () => {
  test.setTimeout(180_000);
  const storage = { os_dock_capacity: "1" };
  let running = await startSignedIn(server, home.home, storage);
  app = running;
  await running.execute("document.querySelector('[data-row-id]').click()");
  await waitFor(async () => (await fieldValue(running)) !== null);
  const saved = await fieldValue(running);

  // Typed as the user would: the field's own input event with the new text.
  await running.execute(
    `const element = document.querySelector(arguments[0] + " textarea, " + arguments[0] + " input");
     const prototype = Object.getPrototypeOf(element);
     Object.getOwnPropertyDescriptor(prototype, "value").set.call(element, arguments[1]);
     element.dispatchEvent(new Event("input", { bubbles: true }));`,
    field,
    "typed before the crash",
  );
  await waitFor(async () => (await saveState(running)) === "unsaved");
  // Longer than the journal's interval, and than the web view takes to write its storage.
  await new Promise((settle) => setTimeout(settle, 2000));

  await running.kill();
  await running.stop();
  app = undefined;

  running = await startSignedIn(server, home.home, storage);
  app = running;
  // The docked record comes back with the layout; its edit is offered, not applied.
  await waitFor(() =>
    running.execute<boolean>(
      `return [...document.querySelectorAll('[data-box-id="dock-left"] button')].some((b) => b.textContent === "Restore unsaved edits")`,
    ),
  );
  expect(await fieldValue(running)).toBe(saved);
  expect(await saveState(running)).toBe("saved");

  await running.execute(
    `[...document.querySelectorAll('[data-box-id="dock-left"] button')].find((b) => b.textContent === "Restore unsaved edits").click()`,
  );
  await waitFor(async () => (await fieldValue(running)) === "typed before the crash");
  expect(await saveState(running)).toBe("unsaved");
});
