import { expect, test } from "@playwright/test";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { pointAt } from "../support/pointer";
import { theOnlyWindow, visiblePopups, xdotool } from "../support/x11";

// The right-click menu, opened with a real right click through the X server: a desktop
// app shows no browser menu (Back, Forward, Stop, Reload); a text field keeps its editing menu.

let app: DesktopApp;
let windowId: string;

/** Right-clicks the element `selector`, `across` of its width from its left edge. */
async function rightClickOn(selector: string, across = 0.5) {
  await pointAt(app, windowId, selector, across);
  await xdotool(app.display.display, "click", "3");
}

test.beforeAll(async () => {
  app = await DesktopApp.start();
  windowId = await theOnlyWindow(app.display.display, "Quorvel");
  await waitFor(() => app.execute<boolean>("return !!document.querySelector('.os-sign-in__input')"));
});
test.afterAll(async () => app?.stop());

test("a text field's right click opens its editing menu, which Escape closes", async () => {
  const display = app.display.display;
  const before = await visiblePopups(display);
  await rightClickOn(".os-sign-in__input");
  await waitFor(async () => (await visiblePopups(display)).length > before.length);
  await xdotool(display, "key", "Escape");
  await waitFor(async () => (await visiblePopups(display)).length === before.length);
});

test("a right click anywhere else opens no menu", async () => {
  const display = app.display.display;
  const before = await visiblePopups(display);
  // The logo, the empty page left of the sign-in card, and the version text.
  const places: [string, number][] = [
    [".os-sign-in__logo", 0.5],
    [".os-sign-in__centre", 0.1],
    [".os-sign-in__version", 0.5],
  ];
  for (const [selector, across] of places) {
    await rightClickOn(selector, across);
    // A menu opens within a few frames (see the text field above); give it ample time.
    await new Promise((settle) => setTimeout(settle, 800));
    expect(await visiblePopups(display), selector).toEqual(before);
  }
});
