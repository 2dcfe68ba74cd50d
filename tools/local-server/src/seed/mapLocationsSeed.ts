import type { Catalog, JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { type Author, DocumentStore } from "../documents/store.ts";
import { seededIds } from "./random.ts";

interface MapLocation {
  name: string;
  street: string;
  city: string;
  zipcode: string;
  /** Longitude then latitude, as GeoJSON stores them; texts for the imported one. */
  coordinates: [number, number] | [string, string];
  /** Owned by the n-th demo company (in the order they were seeded), or by none. */
  company?: number;
}

// Around the map's starting view (Middle Tennessee), so that it opens on points: docks of
// existing customers and depots that belong to no company, and one location whose
// coordinates came in from a spreadsheet as texts, which the map counts but cannot draw.
const middleTennessee: MapLocation[] = [
  {
    name: "Franklin Depot",
    street: "1200 Mallory Ln",
    city: "Franklin",
    zipcode: "37067",
    coordinates: [-86.8689, 35.9251],
  },
  {
    name: "Brentwood Cross-Dock",
    street: "5300 Maryland Way",
    city: "Brentwood",
    zipcode: "37027",
    coordinates: [-86.8014, 36.0331],
  },
  {
    name: "Spring Hill Yard",
    street: "2000 Beechcroft Rd",
    city: "Spring Hill",
    zipcode: "37174",
    coordinates: [-86.9303, 35.7512],
  },
  {
    name: "Murfreesboro Dock",
    street: "950 Middle Tennessee Blvd",
    city: "Murfreesboro",
    zipcode: "37130",
    coordinates: [-86.3903, 35.8456],
    company: 0,
  },
  {
    name: "Smyrna Dock",
    street: "400 Sam Ridley Pkwy",
    city: "Smyrna",
    zipcode: "37167",
    coordinates: [-86.5186, 35.9828],
    company: 1,
  },
  {
    name: "Nolensville Dock",
    street: "7300 Nolensville Rd",
    city: "Nolensville",
    zipcode: "37135",
    coordinates: [-86.6694, 35.9523],
    company: 2,
  },
  {
    name: "Nashville Riverfront Dock",
    street: "100 1st Ave S",
    city: "Nashville",
    zipcode: "37201",
    coordinates: [-86.7745, 36.1612],
    company: 3,
  },
  {
    name: "Bellevue Dock",
    street: "7600 US-70S",
    city: "Nashville",
    zipcode: "37221",
    coordinates: [-86.9208, 36.0687],
    company: 4,
  },
  {
    name: "Lebanon Yard (imported)",
    street: "1 Hartmann Dr",
    city: "Lebanon",
    zipcode: "37087",
    coordinates: ["-86.2911", "36.2081"],
  },
];

/** Seeds the map's demo locations; last, so that the records seeded before come out as always. */
export function seedMapLocations(db: Db, catalog: Catalog, author: Author, createdDate: string): void {
  const store = new DocumentStore(db, catalog, seededIds("map-location"), () => new Date(createdDate));
  const companies = db
    .prepare("SELECT id FROM documents WHERE entity = 'company' AND temp = 0 ORDER BY seq LIMIT 5")
    .all() as { id: string }[];
  for (const location of middleTennessee) {
    const fields: JsonObject = {
      location_name: location.name,
      location_purpose: "shipping",
      location_street: location.street,
      location_city: location.city,
      location_state: "TN",
      location_zipcode: location.zipcode,
      location_country: "USA",
      location_loc: { type: "Point", coordinates: location.coordinates },
      document_tags: [],
    };
    const company = location.company === undefined ? undefined : companies[location.company];
    if (company) fields.location_company = company.id;
    store.create("location", fields, author, { temp: false, createdDate });
  }
}
