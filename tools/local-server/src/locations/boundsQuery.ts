import type { Json, JsonObject } from "../catalog.ts";
import { badRequest } from "../http/errors.ts";

/** A visible area: its south-west and north-east corners, longitude then latitude. */
export interface Bounds {
  west: number;
  south: number;
  east: number;
  north: number;
}

/** A longitude interval inside -180..180, west <= east. */
export interface LongitudeRange {
  west: number;
  east: number;
}

function corner(bounds: JsonObject, key: "sw" | "ne"): [number, number] {
  const value: Json | undefined = bounds[key];
  if (
    !Array.isArray(value) ||
    value.length !== 2 ||
    !value.every((part) => typeof part === "number" && Number.isFinite(part))
  )
    throw badRequest(`"bounds.${key}" must be [longitude, latitude]`);
  return value as [number, number];
}

/** The request's `bounds` = {sw: [lng, lat], ne: [lng, lat]}; the south must not lie north of the north. */
export function readBounds(body: JsonObject): Bounds {
  const bounds = body.bounds;
  if (bounds === null || typeof bounds !== "object" || Array.isArray(bounds))
    throw badRequest('"bounds" must be an object with "sw" and "ne"');
  const [west, south] = corner(bounds, "sw");
  const [east, north] = corner(bounds, "ne");
  if (south > north) throw badRequest('"bounds.sw" lies north of "bounds.ne"');
  return { west, south, east, north };
}

/**
 * The longitudes a view covers, as ranges inside -180..180. A map that shows the world more
 * than once reports longitudes beyond ±180 (west -200 is 160 east); a view across the
 * antimeridian becomes two ranges; a view as wide as the world or wider covers everything.
 */
export function longitudeRanges(west: number, east: number): LongitudeRange[] {
  if (east - west >= 360) return [{ west: -180, east: 180 }];
  if (east < west) east += 360;
  const wrap = (longitude: number) => ((((longitude + 180) % 360) + 360) % 360) - 180;
  const start = wrap(west);
  const end = start + (east - west);
  if (end <= 180) return [{ west: start, east: end }];
  return [
    { west: start, east: 180 },
    { west: -180, east: end - 360 },
  ];
}
