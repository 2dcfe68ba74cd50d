import { expect, test } from "@playwright/test";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { pointAt as pointAtElement } from "../support/pointer";
import { property, theOnlyWindow, visibleWindowsNamed, windowOrigin, xdotool } from "../support/x11";

// The title bar of the real window: its buttons and drag regions, driven with real
// pointer input through the X server.

let app: DesktopApp;
let windowId: string;

/** Moves the pointer onto the element `selector` (see support/pointer.ts). */
const pointAt = (selector: string, across = 0.5) => pointAtElement(app, windowId, selector, across);

async function clickOn(selector: string) {
  await pointAt(selector);
  await xdotool(app.display.display, "click", "1");
}

const fullscreen = async () => {
  const state = await app.call("shell", "window_is_fullscreen");
  return state.ok && state.value === true;
};
const wmState = () => property(app.display.display, windowId, "_NET_WM_STATE");

test.beforeAll(async () => {
  app = await DesktopApp.start();
  windowId = await theOnlyWindow(app.display.display, "Quorvel");
  // Signed in (as far as the page knows): the application's top bar with the window controls.
  // The environment has no server, so the workspace's first request fails with an error
  // toast at the top centre: the tests below press the bar's empty part left of it.
  await app.call("shell", "token_store_write", { key: "mainAccessToken", value: "window-test" });
  await app.execute("location.reload()");
  await waitFor(() => app.execute<boolean>("return !!document.querySelector('.os-window-controls')"));
});
test.afterAll(async () => app?.stop());

test("Maximize switches fullscreen on and off, never the maximised state", async () => {
  await clickOn('button[aria-label="Maximize"]');
  await waitFor(fullscreen);
  expect(await wmState()).not.toContain("MAXIMIZED");
  await clickOn('button[aria-label="Maximize"]');
  await waitFor(async () => !(await fullscreen()));
});

test("dragging the bar's empty part moves the window; its buttons stay buttons", async () => {
  const before = await windowOrigin(app.display.display, windowId);
  const start = await pointAt(".os-titlebar__space", 0.1);
  const display = app.display.display;
  await xdotool(display, "mousedown", "1");
  // The page asks the shell for the move over the bridge; a user holds the button far
  // longer than that round trip, so the test holds it until the window has moved.
  await new Promise((resolve) => setTimeout(resolve, 300));
  for (const step of [20, 60, 100, 140]) {
    await xdotool(display, "mousemove", String(start.x - step), String(start.y + step / 2));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  // A drag that began late only follows later motion: nudge the pointer while waiting.
  let nudge = 0;
  await waitFor(async () => {
    nudge = 1 - nudge;
    await xdotool(display, "mousemove", String(start.x - 140 - nudge), String(start.y + 70));
    return (await windowOrigin(display, windowId)).x < before.x - 100;
  });
  await xdotool(display, "mouseup", "1");
  const after = await windowOrigin(display, windowId);
  expect(after.x - before.x).toBeLessThan(-100);
  expect(after.y - before.y).toBeGreaterThan(50);

  // A press on a button inside the bar is the button's, not a drag: reload reloads the page.
  await app.execute("window.beforeReload = true");
  await clickOn(".os-window-controls__reload");
  await waitFor(() =>
    app.execute<boolean>("return !window.beforeReload && !!document.querySelector('.os-titlebar')"),
  );
  expect(await windowOrigin(display, windowId)).toEqual(after);
});

test("a double click on the bar's empty part toggles maximisation", async () => {
  const display = app.display.display;
  await pointAt(".os-titlebar__space", 0.1);
  await xdotool(display, "click", "--repeat", "2", "--delay", "80", "1");
  await waitFor(async () => (await wmState()).includes("MAXIMIZED"));
  await pointAt(".os-titlebar__space", 0.1);
  await xdotool(display, "click", "--repeat", "2", "--delay", "80", "1");
  await waitFor(async () => !(await wmState()).includes("MAXIMIZED"));
});

test("the settings screen opened from the logo leaves no tooltip over it and closes on Escape", async () => {
  const shown = (selector: string) =>
    app.execute<boolean>("return !!document.querySelector(arguments[0])", selector);
  await pointAt(".os-titlebar__logo-button");
  await waitFor(() => shown("[role=tooltip]"));
  // The pointer stays where it is: the screen opens over the logo and its tooltip.
  await xdotool(app.display.display, "click", "1");
  await waitFor(() => shown(".os-settings"));
  await waitFor(async () => !(await shown("[role=tooltip]")));
  await xdotool(app.display.display, "key", "Escape");
  await waitFor(async () => !(await shown(".os-settings")));
});

test("Minimize hides the window", async () => {
  await clickOn('button[aria-label="Minimize"]');
  await waitFor(async () => (await wmState()).includes("_NET_WM_STATE_HIDDEN"));
  await xdotool(app.display.display, "windowactivate", windowId);
  await waitFor(async () => !(await wmState()).includes("_NET_WM_STATE_HIDDEN"));
});

test("Close ends the application", async () => {
  await clickOn('button[aria-label="Close"]');
  await waitFor(async () => (await visibleWindowsNamed(app.display.display, "Quorvel")).length === 0);
});
