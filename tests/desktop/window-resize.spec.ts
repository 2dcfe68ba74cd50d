import { expect, test } from "@playwright/test";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { theOnlyWindow, windowOrigin, windowSize, xdotool } from "../support/x11";

// The frameless window's resize borders, dragged with real pointer input through the
// X server; the window manager (openbox) does the resizing, as on a desktop.

let app: DesktopApp;
let windowId: string;
type Point = { x: number; y: number };

const pause = (ms: number) => new Promise((settle) => setTimeout(settle, ms));
const frame = async () => ({
  ...(await windowOrigin(app.display.display, windowId)),
  ...(await windowSize(app.display.display, windowId)),
});

/** Presses at `from`, moves to `to` in steps and releases once `arrived` holds. */
async function drag(from: Point, to: Point, arrived: () => Promise<boolean>) {
  const display = app.display.display;
  await xdotool(display, "mousemove", String(from.x), String(from.y));
  await pause(100);
  await xdotool(display, "mousedown", "1");
  await pause(100);
  for (const share of [0.25, 0.5, 0.75, 1]) {
    const x = Math.round(from.x + (to.x - from.x) * share);
    const y = Math.round(from.y + (to.y - from.y) * share);
    await xdotool(display, "mousemove", String(x), String(y));
    await pause(50);
  }
  // The window manager follows motion: nudge the pointer around the target while waiting.
  let nudge = 0;
  try {
    await waitFor(async () => {
      nudge = 1 - nudge;
      await xdotool(display, "mousemove", String(to.x + nudge), String(to.y));
      await xdotool(display, "mousemove", String(to.x), String(to.y));
      return arrived();
    });
  } finally {
    await xdotool(display, "mouseup", "1");
  }
}

test.beforeAll(async () => {
  app = await DesktopApp.start();
  windowId = await theOnlyWindow(app.display.display, "Quorvel");
  // Room on every side of the 1300 × 820 window on the 1600 × 1000 screen.
  await xdotool(app.display.display, "windowmove", windowId, "100", "60");
  await waitFor(async () => {
    const now = await frame();
    return now.x === 100 && now.y === 60;
  });
});
test.afterAll(async () => app?.stop());

test("the bottom-right corner resizes both ways", async () => {
  const start = await frame();
  const corner = { x: start.x + start.width - 2, y: start.y + start.height - 2 };
  await drag(
    corner,
    { x: corner.x + 120, y: corner.y + 90 },
    async () => (await frame()).height === start.height + 90,
  );
  expect(await frame()).toEqual({ x: 100, y: 60, width: start.width + 120, height: start.height + 90 });
});

test("the left edge widens the window to the left and narrows it only to the minimum width", async () => {
  const start = await frame();
  const edge = { x: start.x + 1, y: start.y + Math.round(start.height / 2) };
  await drag(edge, { x: edge.x - 80, y: edge.y }, async () => (await frame()).width === start.width + 80);
  expect(await frame()).toEqual({ ...start, x: start.x - 80, width: start.width + 80 });

  // Narrowing stops at 1170 pixels, the window's minimum; its right side stays put.
  const wide = await frame();
  const right = wide.x + wide.width;
  const from = { x: wide.x + 1, y: edge.y };
  await drag(from, { x: from.x + 500, y: from.y }, async () => (await frame()).width === 1170);
  await pause(200);
  expect(await frame()).toEqual({ ...wide, x: right - 1170, width: 1170 });
});

test("a press on the border never reaches the page; one just inside it does", async () => {
  const start = await frame();
  await app.execute(
    "window.presses = []; addEventListener('mousedown', (e) => window.presses.push(e.clientX))",
  );
  const display = app.display.display;
  const y = String(start.y + Math.round(start.height / 2));
  for (const x of [start.x + 1, start.x + 8]) {
    await xdotool(display, "mousemove", String(x), y);
    await xdotool(display, "click", "1");
  }
  // Input arrives in order: once the second press is in, the first would have been too.
  await waitFor(() => app.execute<boolean>("return window.presses.length > 0"));
  expect(await app.execute<number[]>("return window.presses")).toEqual([8]);
  expect(await frame()).toEqual(start);
});
