import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { longitudeRanges } from "../src/locations/boundsQuery.ts";
import { type Body, type StartedServer, signIn, startServer, type UserClient } from "./client.ts";

let server: StartedServer;
let admin: UserClient;
before(async () => {
  server = await startServer();
  admin = await signIn(server);
});
after(() => server.stop());

// The map's starting view: Middle Tennessee around Franklin.
const middleTennessee = { sw: [-87.3, 35.6], ne: [-86.2, 36.3] };

async function inBounds(bounds: Body): Promise<Body[]> {
  return (await admin.ok("api/getLocationsByBounds", { bounds })).locations;
}

const titles = (locations: Body[]) => locations.map((location) => location.document_title).sort();

describe("locations by bounds", () => {
  test("answers the locations inside the area with their point and owning company's id", async () => {
    const locations = await inBounds(middleTennessee);
    const byTitle = new Map(locations.map((location) => [location.document_title, location]));
    assert.ok(locations.length >= 9, `${locations.length} locations`);
    for (const location of locations) {
      const [lng, lat] = location.location_loc.coordinates.map(Number);
      assert.ok(lng >= -87.3 && lng <= -86.2 && lat >= 35.6 && lat <= 36.3, JSON.stringify(location));
    }
    assert.deepEqual(byTitle.get("Franklin Depot")?.location_loc, {
      type: "Point",
      coordinates: [-86.8689, 35.9251],
    });
    assert.equal(byTitle.get("Franklin Depot")?.location_company, undefined, "a depot of no company");
    const dock = byTitle.get("Murfreesboro Dock");
    assert.equal(typeof dock?.location_company, "string");
    const company = await admin.ok("api/crudFetch", {
      document_id: dock?.location_company,
      entity: "company",
    });
    assert.equal(company._id, dock?.location_company);
    assert.equal(company.document_entity, "company");
    // Coordinates imported as texts are found by the server; the client decides not to draw them.
    assert.deepEqual(byTitle.get("Lebanon Yard (imported)")?.location_loc.coordinates, [
      "-86.2911",
      "36.2081",
    ]);
    assert.deepEqual(await inBounds({ sw: [-80, 40], ne: [-79.9, 40.1] }), [], "an area without locations");
  });

  test("the demo locations lie in several US regions", async () => {
    const regions = [
      { sw: [-98, 29], ne: [-94, 33.5] }, // Texas
      { sw: [-90.5, 34.5], ne: [-86, 36.5] }, // Tennessee
      { sw: [-95, 38.5], ne: [-90, 39.5] }, // Missouri
    ];
    for (const region of regions) assert.ok((await inBounds(region)).length > 0, JSON.stringify(region));
  });

  test("follows saves: a moved location changes place, a removed or unsaved one is not listed", async () => {
    const [moved] = (await inBounds(middleTennessee)).filter((l) => l.document_title === "Spring Hill Yard");
    const record = await admin.ok("api/crudFetch", { document_id: moved._id, entity: "location" });
    const northDakota = { sw: [-101, 46.5], ne: [-100.5, 47] };
    await admin.ok("api/crudEdit", {
      document: { ...record, location_loc: { type: "Point", coordinates: [-100.78, 46.81] } },
    });
    assert.deepEqual(titles(await inBounds(northDakota)), ["Spring Hill Yard"]);
    assert.ok(!titles(await inBounds(middleTennessee)).includes("Spring Hill Yard"));

    const again = await admin.ok("api/crudFetch", { document_id: moved._id, entity: "location" });
    await admin.ok("api/crudEdit", { document: { ...again, inactive: true } });
    assert.deepEqual(await inBounds(northDakota), [], "removed");

    const { document_id } = await admin.ok("api/crudFetchId", {
      entity: "location",
      document: { location_name: "Unsaved", location_loc: { type: "Point", coordinates: [-100.7, 46.7] } },
    });
    assert.deepEqual(await inBounds(northDakota), [], "new and never saved");
    const unsaved = await admin.ok("api/crudFetch", { document_id, entity: "location" });
    await admin.ok("api/crudEdit", { document: unsaved });
    assert.deepEqual(titles(await inBounds(northDakota)), ["Unsaved"], "saved");
  });

  test("a view across the antimeridian or wider than the world finds what it shows", async () => {
    const all = await inBounds({ sw: [-180, -90], ne: [180, 90] });
    assert.equal((await inBounds({ sw: [-540, -90], ne: [540, 90] })).length, all.length);
    // The same Middle Tennessee, one world to the east.
    assert.deepEqual(
      titles(await inBounds({ sw: [-87.3 + 360, 35.6], ne: [-86.2 + 360, 36.3] })),
      titles(await inBounds(middleTennessee)),
    );
  });

  test("refuses bounds that are not two corners", async () => {
    const cases: [string, unknown][] = [
      ["no bounds", undefined],
      ["a list", [1, 2]],
      ["one number in a corner", { sw: [-87], ne: [-86, 36] }],
      ["a text", { sw: ["-87", "35"], ne: [-86, 36] }],
      ["south above north", { sw: [-87, 37], ne: [-86, 36] }],
    ];
    for (const [name, bounds] of cases) {
      const answer = await admin.call("api/getLocationsByBounds", { bounds });
      assert.equal(answer.status, 400, name);
      assert.match(answer.body.error, /bounds/, name);
    }
  });
});

describe("longitude ranges", () => {
  test("wraps and splits a view's longitudes into ranges inside -180..180", () => {
    const cases: [string, number, number, { west: number; east: number }[]][] = [
      ["inside", -87, -86, [{ west: -87, east: -86 }]],
      ["a world to the east", 273, 274, [{ west: -87, east: -86 }]],
      ["a world to the west", -447, -446, [{ west: -87, east: -86 }]],
      [
        "across the antimeridian",
        170,
        190,
        [
          { west: 170, east: 180 },
          { west: -180, east: -170 },
        ],
      ],
      ["the whole world", -180, 180, [{ west: -180, east: 180 }]],
      ["wider than the world", -300, 200, [{ west: -180, east: 180 }]],
    ];
    for (const [name, west, east, ranges] of cases)
      assert.deepEqual(longitudeRanges(west, east), ranges, name);
  });
});
