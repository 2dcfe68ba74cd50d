import type { Bounds } from "./locationReloads";

/**
 * Web Mercator as the map renderer uses it: the world is 512 × 2^zoom pixels square, with
 * longitude -180 at x 0 and latitude 85.0511 at y 0. The canvas drawing and the tests place
 * points with it exactly where the renderer does.
 */
export const TILE_SIZE = 512;
export const MAX_LATITUDE = 85.051129;
export const MIN_ZOOM = 0;
export const MAX_ZOOM = 22;

export type LngLat = [number, number];
export type Pixel = [number, number];

export const worldSize = (zoom: number): number => TILE_SIZE * 2 ** zoom;

export function project([longitude, latitude]: LngLat, zoom: number): Pixel {
  const size = worldSize(zoom);
  const clamped = Math.max(-MAX_LATITUDE, Math.min(MAX_LATITUDE, latitude));
  const sine = Math.sin((clamped * Math.PI) / 180);
  const y = 0.5 - Math.log((1 + sine) / (1 - sine)) / (4 * Math.PI);
  return [((longitude + 180) / 360) * size, y * size];
}

export function unproject([x, y]: Pixel, zoom: number): LngLat {
  const size = worldSize(zoom);
  const longitude = (x / size) * 360 - 180;
  const latitude = (Math.atan(Math.sinh(Math.PI * (1 - (2 * y) / size))) * 180) / Math.PI;
  return [longitude, latitude];
}

/** A point's place in a view of `width` × `height` pixels centred on `center`. */
export function toScreen(point: LngLat, center: LngLat, zoom: number, width: number, height: number): Pixel {
  const [x, y] = project(point, zoom);
  const [cx, cy] = project(center, zoom);
  return [x - cx + width / 2, y - cy + height / 2];
}

export function fromScreen(
  pixel: Pixel,
  center: LngLat,
  zoom: number,
  width: number,
  height: number,
): LngLat {
  const [cx, cy] = project(center, zoom);
  return unproject([pixel[0] + cx - width / 2, pixel[1] + cy - height / 2], zoom);
}

/** The corners of a view, longitudes unwrapped as the renderer reports them. */
export function viewBounds(center: LngLat, zoom: number, width: number, height: number): Bounds {
  const [west, south] = fromScreen([0, height], center, zoom, width, height);
  const [east, north] = fromScreen([width, 0], center, zoom, width, height);
  return { sw: [west, south], ne: [east, north] };
}
