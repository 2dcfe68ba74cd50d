import type { Db } from "../database.ts";
import { notFound } from "../http/errors.ts";
import { optionalString } from "../http/fields.ts";
import type { Services } from "../services.ts";

/** One level of the zone tree: the zones directly inside a zone, or the top ones. */
function zoneLevel(db: Db) {
  const select = db.prepare(
    `SELECT id AS _id, body ->> '$.zone_title' AS zone_title, body ->> '$.zone_code' AS zone_code
     FROM documents WHERE entity = 'zone' AND temp = 0 AND parent_id IS ?
       AND coalesce(body ->> '$.inactive', 0) = 0
     ORDER BY zone_title COLLATE NOCASE, seq`,
  );
  return (parentId: string | undefined) => select.all(parentId ?? null) as Record<string, string>[];
}

export function registerZoneRoutes({ api, db }: Services): void {
  const level = zoneLevel(db);
  api.signedIn("initZones", (body, { rights }) => {
    if (!rights.canView("zone")) throw notFound('Unknown entity "zone"');
    return { zones: level(optionalString(body, "zone_parent_id")) };
  });
}
