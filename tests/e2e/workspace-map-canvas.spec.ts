import { expect, type Page, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { chromiumLaunchOptions } from "../support/chromium";
import {
  coloursAt,
  drawnView,
  expectPointsDrawn,
  isHighlight,
  mapArea,
  openMap,
  visibleLocations,
} from "../support/mapView";

// The location map in a browser without WebGL: drawn on a 2-D canvas with the offline
// style's ground and the same points, still opening records and following a pan.

test.use({ launchOptions: chromiumLaunchOptions(["--disable-webgl"]) });

let server: StartedServer;
test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

const countBadge = (page: Page) => page.getByRole("status", { name: "Locations" });
const dockLeft = (page: Page) => page.locator('[data-box-id="dock-left"]');

test("the map is drawn on a 2-D canvas with the same points, and a point still opens its record", async ({
  page,
}) => {
  await openMap(page, server);
  const { camera, rect } = await drawnView(page);
  expect(await mapArea(page).getAttribute("data-drawing")).toBe("canvas");
  const { locations, drawn } = await visibleLocations(page, server, camera, rect);
  await expect(countBadge(page)).toHaveText(`${locations.length} locations`);
  await expectPointsDrawn(page, drawn, rect);
  const depot = drawn.find(({ location }) => location.document_title === "Franklin Depot");
  if (!depot) throw new Error("Franklin Depot is not in view");
  await page.mouse.click(depot.spot.x, depot.spot.y);
  await expect(dockLeft(page)).toBeVisible();
  await expect
    .poll(async () => isHighlight((await coloursAt(await page.screenshot(), [depot.spot]))[0] ?? [0, 0, 0]))
    .toBe(true);

  // Panning by dragging moves the view and reloads it.
  const before = Number(await mapArea(page).getAttribute("data-drawn"));
  await page.mouse.move(rect.x + rect.width / 2, rect.y + rect.height / 2);
  await page.mouse.down();
  await page.mouse.move(rect.x + rect.width / 2 - 200, rect.y + rect.height / 2, { steps: 5 });
  await page.mouse.up();
  const panned = await drawnView(page, before + 1);
  expect(panned.camera.center[0]).toBeGreaterThan(camera.center[0]);
});
