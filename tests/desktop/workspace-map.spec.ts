import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { appToken, openMapInApp } from "../support/desktopMap";
import { waitFor } from "../support/display";
import {
  boundsOf,
  type Camera,
  coloursAt,
  emptySpot,
  inOpenArea,
  isBackground,
  isPoint,
  locationsIn,
  pointOf,
  type Rect,
  screenPicture,
  spotOf,
} from "../support/mapView";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import { theOnlyWindow, windowOrigin } from "../support/x11";

// The location map in the app's own web view. With no hosted style the app draws its offline
// style on a 2-D canvas; a hosted style is drawn by the map renderer, which turns on the
// compositing WebGL needs. Either way the X screen shows the points' colour where the
// locations are and the style's ground between them, for the first view and a later one.

// A hosted style as a map service would serve it, on this machine: a ground colour only,
// the app adds its point layers on top.
const hostedStyle = {
  version: 8,
  sources: {},
  layers: [{ id: "ground", type: "background", paint: { "background-color": "#e3ebe0" } }],
};

let server: StartedServer;
let styleServer: Server;
let styleUrl: string;

test.beforeAll(async () => {
  server = await startServer();
  styleServer = createServer((_request, response) => {
    response.writeHead(200, { "Content-Type": "application/json", "Access-Control-Allow-Origin": "*" });
    response.end(JSON.stringify(hostedStyle));
  });
  await new Promise<void>((listening) => styleServer.listen(0, "127.0.0.1", listening));
  styleUrl = `http://127.0.0.1:${(styleServer.address() as AddressInfo).port}/style.json`;
});
test.afterAll(async () => {
  await server?.stop();
  await new Promise((closed) => styleServer?.close(closed));
});

for (const { style, drawing } of [
  { style: "the offline style", drawing: "canvas" },
  { style: "a hosted style", drawing: "webgl" },
]) {
  test(`the map draws the locations of the view in the app's window with ${style}`, async () => {
    const home = homeForServer(server, drawing === "webgl" ? { map: { style: styleUrl } } : {});
    // The server remembers the lookup last shown: after the first case the app opens on the map.
    const app = await startSignedIn(
      server,
      home.home,
      { os_dock_capacity: "1", os_data_left_width: "900" },
      {},
      "[data-row-id], .wm__map",
    );
    try {
      await openMapInApp(app, server);
      await expectDrawnOnScreen(app, drawing, 1);
      // A change of view is drawn too: the web view shows every new frame, not only the first.
      await app.execute(`document.querySelector('.wm__map [aria-label="Zoom out"]').click()`);
      await expectDrawnOnScreen(app, drawing, 2);
    } finally {
      await app.stop();
      home.remove();
    }
  });
}

/** The `drawn`-th answer's points show the point colour on the X screen, and the ground between them the style's. */
async function expectDrawnOnScreen(app: DesktopApp, drawing: string, drawn: number): Promise<void> {
  await waitFor(
    () =>
      app.execute<boolean>(
        "return Number(document.querySelector('.wm__map').dataset.drawn) >= arguments[0]",
        drawn,
      ),
    // The first draw fetches the renderer and the land and starts its worker: slow on a busy machine.
    60_000,
  );
  const view = await app.execute<{ drawing: string; camera: Camera; rect: Rect }>(`
    const map = document.querySelector(".wm__map");
    const { x, y, width, height } = map.getBoundingClientRect();
    return { drawing: map.dataset.drawing, camera: JSON.parse(map.dataset.camera), rect: { x, y, width, height } };`);
  expect(view.drawing).toBe(drawing);
  const origin = await windowOrigin(app.display.display, await theOnlyWindow(app.display.display, "Quorvel"));
  const onScreen: Rect = { ...view.rect, x: view.rect.x + origin.x, y: view.rect.y + origin.y };
  const locations = await locationsIn(server.baseUrl, await appToken(app), boundsOf(view.camera, view.rect));
  const spots = locations.flatMap((location) => {
    const point = pointOf(location);
    const spot = point && spotOf(point, view.camera, onScreen);
    return spot && inOpenArea(spot, onScreen) ? [spot] : [];
  });
  expect(spots.length).toBeGreaterThanOrEqual(2);
  const ground = emptySpot(spots, onScreen);
  // The web view paints the composited frame a moment after the page has drawn it.
  await expect
    .poll(async () => {
      const colours = await coloursAt(await screenPicture(app.display.display), [...spots, ground]);
      return {
        points: colours.slice(0, -1).filter(isPoint).length,
        ground: isBackground(colours.at(-1) ?? [0, 0, 0]),
      };
    })
    .toEqual({ points: spots.length, ground: true });
}
