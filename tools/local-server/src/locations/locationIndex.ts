import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { type Bounds, longitudeRanges } from "./boundsQuery.ts";

/*
 * A location's point in an SQLite R*Tree, kept by triggers on the documents table so that
 * every write path (saves, seeding, imports) keeps it without knowing of it. A coordinate is
 * indexed when it is a number, or a text holding one (records imported from spreadsheets);
 * the answer carries the record's `location_loc` as stored, and the client draws only
 * numbers. Coordinates outside the world, or missing, leave the location out of the index.
 */
const coordinate = (source: string, index: number) => {
  const value = `${source}.body ->> '$.location_loc.coordinates[${index}]'`;
  // json_type raises on text that is not JSON, so it is asked only of valid JSON.
  return `CASE WHEN json_valid(${value}) THEN CASE WHEN json_type(${value}) IN ('integer', 'real') THEN CAST(${value} AS REAL) END END`;
};

const pointOf = (alias: string) =>
  `${alias}.seq AS seq, ${coordinate(alias, 0)} AS lng, ${coordinate(alias, 1)} AS lat`;

const insertPoints = (points: string) => `
  INSERT INTO location_index (seq, min_lng, max_lng, min_lat, max_lat)
  SELECT seq, lng, lng, lat, lat FROM (${points})
  WHERE lng BETWEEN -180 AND 180 AND lat BETWEEN -90 AND 90`;

const schema = `
CREATE VIRTUAL TABLE IF NOT EXISTS location_index USING rtree(seq, min_lng, max_lng, min_lat, max_lat);
CREATE TRIGGER IF NOT EXISTS location_index_insert AFTER INSERT ON documents
WHEN new.entity = 'location' BEGIN ${insertPoints(`SELECT ${pointOf("new")}`)}; END;
CREATE TRIGGER IF NOT EXISTS location_index_update AFTER UPDATE OF body, entity ON documents
WHEN old.entity = 'location' OR new.entity = 'location' BEGIN
  DELETE FROM location_index WHERE seq = old.seq;
  ${insertPoints(`SELECT ${pointOf("new")} WHERE new.entity = 'location'`)};
END;
CREATE TRIGGER IF NOT EXISTS location_index_delete AFTER DELETE ON documents
WHEN old.entity = 'location' BEGIN DELETE FROM location_index WHERE seq = old.seq; END;
`;

/** What the map needs of a location: its id, title, point as stored, and owning company's id. */
const answerColumns = `
  d.id AS _id,
  d.body ->> '$.document_title' AS document_title,
  d.body ->> '$.location_loc' AS location_loc,
  CASE json_type(d.body, '$.location_company')
    WHEN 'object' THEN d.body ->> '$.location_company._id'
    WHEN 'text' THEN d.body ->> '$.location_company'
  END AS location_company`;

const listed = "d.temp = 0 AND coalesce(d.body ->> '$.inactive', 0) = 0";

interface LocationRow {
  _id: string;
  document_title: string | null;
  location_loc: string | null;
  location_company: string | null;
}

function toAnswer(row: LocationRow): JsonObject {
  const location: JsonObject = {
    _id: row._id,
    location_loc: row.location_loc ? JSON.parse(row.location_loc) : null,
  };
  if (row.document_title !== null) location.document_title = row.document_title;
  if (row.location_company !== null) location.location_company = row.location_company;
  return location;
}

/** Creates the index and its triggers; fills it once for data written before it existed. */
export function installLocationIndex(db: Db): void {
  db.exec(schema);
  if (!db.prepare("SELECT 1 FROM location_index LIMIT 1").get())
    db.exec(insertPoints(`SELECT ${pointOf("d")} FROM documents d WHERE d.entity = 'location'`));
}

/** The listed locations inside an area, through the R*Tree. */
export function locationsInBounds(db: Db): (bounds: Bounds) => JsonObject[] {
  const select = db.prepare(
    `SELECT ${answerColumns} FROM location_index i JOIN documents d ON d.seq = i.seq
     WHERE i.min_lng <= :east AND i.max_lng >= :west AND i.min_lat <= :north AND i.max_lat >= :south
       AND ${listed}`,
  );
  return (bounds) =>
    longitudeRanges(bounds.west, bounds.east).flatMap((range) =>
      (select.all({ ...range, south: bounds.south, north: bounds.north }) as LocationRow[]).map(toAnswer),
    );
}

/**
 * The same answer found by reading every location's coordinates from its record: what the
 * query costs without the spatial index (the benchmark sets the two side by side).
 */
export function locationsInBoundsByScan(db: Db): (bounds: Bounds) => JsonObject[] {
  const select = db.prepare(
    `SELECT * FROM (SELECT ${answerColumns}, ${pointOf("d")} FROM documents d WHERE d.entity = 'location' AND ${listed})
     WHERE lng BETWEEN :west AND :east AND lat BETWEEN :south AND :north`,
  );
  return (bounds) =>
    longitudeRanges(bounds.west, bounds.east).flatMap((range) =>
      (select.all({ ...range, south: bounds.south, north: bounds.north }) as LocationRow[]).map(toAnswer),
    );
}
