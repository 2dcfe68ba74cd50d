// Many locations for the map's benchmarks, written straight into a data folder's database
// (the documents' triggers keep the spatial index, or the server fills it at its next start).
import type { Db } from "../src/database.ts";
import { SeededRandom } from "../src/seed/random.ts";

export interface Area {
  west: number;
  south: number;
  east: number;
  north: number;
}

/** `count` listed locations inside `area`, a few of them with a company, each with a point. */
export function addBenchLocations(db: Db, count: number, area: Area, seed = 7): void {
  const random = new SeededRandom(seed);
  const insert = db.prepare(
    "INSERT INTO documents (id, entity, temp, revision, parent_id, body) VALUES (?, 'location', 0, 1, NULL, ?)",
  );
  db.transaction(() => {
    for (let n = 0; n < count; n++) {
      const id = `bench-location-${seed}-${n}`;
      const longitude = area.west + random.next() * (area.east - area.west);
      const latitude = area.south + random.next() * (area.north - area.south);
      insert.run(
        id,
        JSON.stringify({
          _id: id,
          document_entity: "location",
          document_number: `LO-B${n}`,
          document_title: `Bench location ${n}`,
          location_name: `Bench location ${n}`,
          location_purpose: "shipping",
          location_loc: {
            type: "Point",
            coordinates: [Math.round(longitude * 1e5) / 1e5, Math.round(latitude * 1e5) / 1e5],
          },
          ...(n % 3 === 0 ? { location_company: `bench-company-${n % 97}` } : {}),
          temp: false,
        }),
      );
    }
  })();
}
