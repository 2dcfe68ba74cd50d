import { spawn } from "node:child_process";
import { expect, type Locator, type Page } from "@playwright/test";
import type { StartedServer } from "../../tools/local-server/test-support/startServer.mjs";
import { signInInBrowser } from "./browserSignIn";
import { accessTokenOf, pickList } from "./workspacePage";

// The location map as the tests see it: where a location lands on the screen and the
// colours drawn there. Placing is computed here from the view's centre and zoom with Web
// Mercator at 512 pixels per world at zoom 0, independently of the app's code.

export interface Camera {
  center: [number, number];
  zoom: number;
}
export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}
export interface Spot {
  x: number;
  y: number;
}
export type Rgb = [number, number, number];

export const mapArea = (page: Page): Locator => page.locator(".wm__map");

function world([longitude, latitude]: [number, number], zoom: number): Spot {
  const size = 512 * 2 ** zoom;
  const sine = Math.sin((latitude * Math.PI) / 180);
  return {
    x: ((longitude + 180) / 360) * size,
    y: (0.5 - Math.log((1 + sine) / (1 - sine)) / (4 * Math.PI)) * size,
  };
}

/** Where a point of the map is drawn, in the coordinates of `rect`'s page or screen. */
export function spotOf(point: [number, number], camera: Camera, rect: Rect): Spot {
  const at = world(point, camera.zoom);
  const middle = world(camera.center, camera.zoom);
  return { x: rect.x + rect.width / 2 + at.x - middle.x, y: rect.y + rect.height / 2 + at.y - middle.y };
}

/** Inside the map, clear of the bar at the top, the zoom buttons and the count badge. */
export function inOpenArea(spot: Spot, rect: Rect): boolean {
  return (
    spot.x > rect.x + 12 &&
    spot.x < rect.x + rect.width - 50 &&
    spot.y > rect.y + 60 &&
    spot.y < rect.y + rect.height - 45
  );
}

/** The map's view once `drawn` answers are on the screen: its camera and its place in the page. */
export async function drawnView(page: Page, drawn = 1): Promise<{ camera: Camera; rect: Rect }> {
  const map = mapArea(page);
  await expect
    .poll(async () => Number((await map.getAttribute("data-drawn")) ?? 0), { timeout: 30_000 })
    .toBeGreaterThanOrEqual(drawn);
  const camera = JSON.parse((await map.getAttribute("data-camera")) ?? "null") as Camera;
  const rect = await map.boundingBox();
  if (!rect) throw new Error("the map is not on the page");
  return { camera, rect };
}

/** The colours of a PNG picture at the given pixels (ImageMagick reads them). */
export async function coloursAt(png: Buffer, spots: Spot[]): Promise<Rgb[]> {
  const channel = (spot: Spot, name: string) =>
    `%[fx:int(255*p{${Math.round(spot.x)},${Math.round(spot.y)}}.${name}+0.5)]`;
  const format = spots
    .map((spot) => `${channel(spot, "r")} ${channel(spot, "g")} ${channel(spot, "b")}`)
    .join("\n");
  const convert = spawn("convert", ["png:-", "-format", `${format}\n`, "info:"], {
    stdio: ["pipe", "pipe", "pipe"],
  });
  let output = "";
  convert.stdout.on("data", (chunk: Buffer) => {
    output += chunk.toString();
  });
  const exited = new Promise<number | null>((resolve) => convert.on("close", resolve));
  convert.stdin.end(png);
  if ((await exited) !== 0) throw new Error("convert could not read the picture");
  return output
    .trim()
    .split("\n")
    .map((line) => line.split(" ").map(Number) as Rgb);
}

/** The point layer: #111 at 0.9 over any background. */
export const isPoint = ([r, g, b]: Rgb): boolean => Math.max(r, g, b) < 90;
/** The highlight layer: #2563eb. */
export const isHighlight = ([r, g, b]: Rgb): boolean => b > 190 && r < 90 && g > 70 && g < 140;

/** The locations the server holds in a view, read with the page's own token. */
export async function locationsIn(
  baseUrl: string,
  token: string | null,
  bounds: { sw: [number, number]; ne: [number, number] },
): Promise<Record<string, unknown>[]> {
  const answer = await fetch(`${baseUrl}api/getLocationsByBounds`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify({ bounds }),
  });
  expect(answer.status).toBe(200);
  return ((await answer.json()) as { locations: Record<string, unknown>[] }).locations;
}

/** The view's corners from its camera and size (for the server query the map itself makes). */
export function boundsOf(camera: Camera, rect: Rect): { sw: [number, number]; ne: [number, number] } {
  const size = 512 * 2 ** camera.zoom;
  const middle = world(camera.center, camera.zoom);
  const longitude = (x: number) => (x / size) * 360 - 180;
  const latitude = (y: number) => (Math.atan(Math.sinh(Math.PI * (1 - (2 * y) / size))) * 180) / Math.PI;
  return {
    sw: [longitude(middle.x - rect.width / 2), latitude(middle.y + rect.height / 2)],
    ne: [longitude(middle.x + rect.width / 2), latitude(middle.y - rect.height / 2)],
  };
}

/** A location's drawable point, if its coordinates are two numbers. */
export function pointOf(location: Record<string, unknown>): [number, number] | null {
  const coordinates = (location.location_loc as { coordinates?: unknown } | null)?.coordinates;
  return Array.isArray(coordinates) &&
    typeof coordinates[0] === "number" &&
    typeof coordinates[1] === "number"
    ? [coordinates[0], coordinates[1]]
    : null;
}

/** A spot of the open area at least 25 pixels from every drawn point: the style's land or water shows there. */
export function emptySpot(points: Spot[], rect: Rect): Spot {
  for (let y = rect.y + 80; y < rect.y + rect.height - 60; y += 15)
    for (let x = rect.x + 30; x < rect.x + rect.width - 60; x += 15)
      if (points.every((point) => Math.hypot(point.x - x, point.y - y) > 25)) return { x, y };
  throw new Error("no empty spot on the map");
}

/** Drawn by the offline style: light land or water, never the black of an undrawn canvas. */
export const isBackground = ([r, g, b]: Rgb): boolean => Math.min(r, g, b) > 150;

/** The whole X screen of a test display as a PNG picture. */
export async function screenPicture(display: string): Promise<Buffer> {
  const shot = spawn("import", ["-window", "root", "png:-"], {
    env: { ...process.env, DISPLAY: display },
    stdio: ["ignore", "pipe", "ignore"],
  });
  const chunks: Buffer[] = [];
  shot.stdout.on("data", (chunk: Buffer) => chunks.push(chunk));
  const code = await new Promise<number | null>((resolve) => shot.on("close", resolve));
  if (code !== 0) throw new Error("import could not capture the screen");
  return Buffer.concat(chunks);
}

/** Signs in with a wide list column and one dock column, and shows the locations as a map. */
export async function openMap(page: Page, server: StartedServer): Promise<void> {
  await signInInBrowser(page, server, { os_dock_capacity: "1", os_data_left_width: "900" });
  await pickList(page, "Warehouse", "Locations");
  // The server keeps the style chosen last; the table's menu offers the map otherwise.
  const map = page.locator(".wm");
  await expect(map.or(page.locator("[data-row-id]").first())).toBeVisible();
  if (await map.isVisible()) return;
  await page.getByRole("button", { name: "List menu" }).click();
  await page.getByRole("menuitemradio", { name: "Map" }).click();
}

/** The locations of the view the map shows, and where the drawable ones in its open area are. */
export async function visibleLocations(page: Page, server: StartedServer, camera: Camera, rect: Rect) {
  const locations = await locationsIn(server.baseUrl, await accessTokenOf(page), boundsOf(camera, rect));
  const drawn = locations.flatMap((location) => {
    const point = pointOf(location);
    const spot = point && spotOf(point, camera, rect);
    return spot && inOpenArea(spot, rect) ? [{ location, spot }] : [];
  });
  return { locations, drawn };
}

/** Every drawable point of the open area shows the point colour, and the ground between them the style's. */
export async function expectPointsDrawn(page: Page, drawn: { spot: Spot }[], rect: Rect): Promise<void> {
  const spots = drawn.map(({ spot }) => spot);
  const ground = emptySpot(spots, rect);
  const colours = await coloursAt(await page.screenshot(), [...spots, ground]);
  expect(colours.slice(0, -1).filter(isPoint), JSON.stringify(colours)).toHaveLength(drawn.length);
  expect(isBackground(colours.at(-1) ?? [0, 0, 0]), JSON.stringify(colours.at(-1))).toBe(true);
}
