import { expect, type Page, type Request, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import {
  boundsOf,
  type Camera,
  coloursAt,
  drawnView,
  expectPointsDrawn,
  isHighlight,
  locationsIn,
  mapArea,
  openMap,
  pointOf,
  type Rect,
  visibleLocations,
} from "../support/mapView";
import { accessTokenOf } from "../support/workspacePage";

// The map style of the locations list in Chromium against a real local server: the points
// of the visible area drawn where they belong, reloads after panning, records opened from
// points into the dock, and the docked record's highlight.

let server: StartedServer;
test.beforeAll(async () => {
  server = await startServer();
});
test.afterAll(async () => {
  await server?.stop();
});

const isLocationsByBounds = (request: Request) => request.url().endsWith("api/getLocationsByBounds");
const countBadge = (page: Page) => page.getByRole("status", { name: "Locations" });
const dockLeft = (page: Page) => page.locator('[data-box-id="dock-left"]');

test("the map draws the visible area's points, counts what it cannot draw and reloads once after a pan", async ({
  page,
}) => {
  await openMap(page, server);
  const { camera, rect } = await drawnView(page);
  expect(await mapArea(page).getAttribute("data-drawing")).toBe("webgl");
  expect(camera).toEqual({ center: [-86.8689, 35.9251], zoom: 10 });
  const start = await visibleLocations(page, server, camera, rect);
  expect(start.drawn.length).toBeGreaterThanOrEqual(3);
  await expect(countBadge(page)).toHaveText(`${start.locations.length} locations`);
  await expectPointsDrawn(page, start.drawn, rect);

  // One step out brings the location whose coordinates are texts into the view: it counts, undrawn.
  await page.getByRole("button", { name: "Zoom out" }).click();
  const wider = await drawnView(page, 2);
  const out = await locationsIn(
    server.baseUrl,
    await accessTokenOf(page),
    boundsOf(wider.camera, wider.rect),
  );
  const imported = out.filter((location) => pointOf(location) === null);
  expect(imported.map((location) => location.document_title)).toEqual(["Lebanon Yard (imported)"]);
  await expect(countBadge(page)).toHaveText(`${out.length} locations`);

  // A pan of a second in small steps: no request while it runs, one after it ends.
  const requests: Request[] = [];
  page.on("request", (request) => {
    if (isLocationsByBounds(request)) requests.push(request);
  });
  const middle = { x: wider.rect.x + wider.rect.width / 2, y: wider.rect.y + wider.rect.height / 2 };
  await page.mouse.move(middle.x, middle.y);
  await page.mouse.down();
  for (let step = 1; step <= 10; step++) {
    await page.mouse.move(middle.x - step * 25, middle.y - step * 10, { steps: 3 });
    await page.waitForTimeout(100);
  }
  expect(requests).toHaveLength(0);
  await page.mouse.up();
  const panned = await drawnView(page, 3);
  await page.waitForTimeout(1000);
  expect(requests).toHaveLength(1);
  expect(requests[0]?.postDataJSON().bounds).toEqual(boundsOfRequest(panned.camera, panned.rect));
  const after = await visibleLocations(page, server, panned.camera, panned.rect);
  expect(after.drawn.length).toBeGreaterThanOrEqual(3);
  await expectPointsDrawn(page, after.drawn, panned.rect);
});

/** The bounds the map asked for, rounded as JSON carries them: compared loosely. */
function boundsOfRequest(camera: Camera, rect: Rect) {
  const { sw, ne } = boundsOf(camera, rect);
  return {
    sw: [expect.closeTo(sw[0], 3), expect.closeTo(sw[1], 3)],
    ne: [expect.closeTo(ne[0], 3), expect.closeTo(ne[1], 3)],
  };
}

test("a point opens its company or itself in the dock, and the docked location is highlighted without a request", async ({
  page,
}) => {
  await openMap(page, server);
  const { camera, rect } = await drawnView(page);
  const { drawn } = await visibleLocations(page, server, camera, rect);
  const spotOfTitle = (title: string) => {
    const found = drawn.find(({ location }) => location.document_title === title);
    if (!found) throw new Error(`${title} is not in view`);
    return found;
  };
  const opened = (id: unknown) =>
    page.waitForRequest(
      (request) => request.url().endsWith("api/crudFetch") && request.postDataJSON().document_id === id,
    );

  // A dock owned by a company opens the company.
  const dock = spotOfTitle("Nolensville Dock");
  const company = opened(dock.location.location_company);
  await page.mouse.click(dock.spot.x, dock.spot.y);
  expect((await company).postDataJSON().entity).toBe("company");
  await expect(dockLeft(page)).toBeVisible();

  const requests: Request[] = [];
  page.on("request", (request) => {
    if (isLocationsByBounds(request)) requests.push(request);
  });
  const franklin = spotOfTitle("Franklin Depot");
  const brentwood = spotOfTitle("Brentwood Cross-Dock");
  const highlightAt = async () => {
    const [atFranklin, atBrentwood] = await coloursAt(await page.screenshot(), [
      franklin.spot,
      brentwood.spot,
    ]);
    return {
      franklin: isHighlight(atFranklin ?? [0, 0, 0]),
      brentwood: isHighlight(atBrentwood ?? [0, 0, 0]),
    };
  };
  const closeDock = () => dockLeft(page).getByRole("button", { name: "close" }).click();

  // A depot of no company opens the location itself, which becomes the highlighted point.
  await closeDock();
  const depot = opened(franklin.location._id);
  await page.mouse.click(franklin.spot.x, franklin.spot.y);
  expect((await depot).postDataJSON().entity).toBe("location");
  await expect.poll(highlightAt).toEqual({ franklin: true, brentwood: false });

  // Another location docked in its place moves the highlight; an empty slot has none.
  await closeDock();
  await expect.poll(highlightAt).toEqual({ franklin: false, brentwood: false });
  await page.mouse.click(brentwood.spot.x, brentwood.spot.y);
  await expect.poll(highlightAt).toEqual({ franklin: false, brentwood: true });
  expect(requests).toHaveLength(0);
});
