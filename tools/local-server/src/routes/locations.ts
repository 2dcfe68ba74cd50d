import { notFound } from "../http/errors.ts";
import { readBounds } from "../locations/boundsQuery.ts";
import { installLocationIndex, locationsInBounds } from "../locations/locationIndex.ts";
import type { Services } from "../services.ts";

/** The map's endpoint: the locations inside the visible area, from the spatial index. */
export function registerLocationRoutes({ api, db }: Services): void {
  installLocationIndex(db);
  const inBounds = locationsInBounds(db);
  api.signedIn("getLocationsByBounds", (body, { rights }) => {
    if (!rights.canView("location")) throw notFound('Unknown entity "location"');
    return { locations: inBounds(readBounds(body)) };
  });
}
