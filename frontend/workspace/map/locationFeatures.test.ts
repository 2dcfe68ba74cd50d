import { describe, expect, it } from "vitest";
import { clickTarget, countText, featureOf, highlightOf, pointsOf } from "./locationFeatures";

const at = (coordinates: unknown, extra: Record<string, unknown> = {}) => ({
  _id: "l1",
  location_loc: { type: "Point", coordinates },
  ...extra,
});

describe("point features of locations", () => {
  it.each([
    ["longitude then latitude", at([-86.87, 35.92]), [-86.87, 35.92]],
    ["a third number (altitude) is left out", at([-86.87, 35.92, 200]), [-86.87, 35.92]],
    ["zero is a coordinate", at([0, 0]), [0, 0]],
    ["texts, as imported from a spreadsheet", at(["-86.87", "35.92"]), null],
    ["one number", at([-86.87]), null],
    ["an empty list", at([]), null],
    ["not a number", at([Number.NaN, 35.92]), null],
    ["infinite", at([-86.87, Number.POSITIVE_INFINITY]), null],
    ["null in the list", at([null, 35.92]), null],
    ["no coordinates", { _id: "l1", location_loc: { type: "Point" } }, null],
    ["no point at all", { _id: "l1" }, null],
    ["a point that is not an object", { _id: "l1", location_loc: [-86.87, 35.92] }, null],
  ])("%s", (_name, location, coordinates) => {
    expect(featureOf(location)?.geometry.coordinates ?? null).toEqual(coordinates);
  });

  it.each([
    ["a company id", "c7", "c7"],
    ["a numeric company id as text", 42, "42"],
    ["no company", undefined, null],
    ["a null company", null, null],
  ])("company id: %s", (_name, company, expected) => {
    const location = at([1, 2], company === undefined ? { _id: 17 } : { _id: 17, location_company: company });
    expect(featureOf(location)?.properties).toEqual({ doc_id: "17", company_id: expected });
  });

  it("draws only the drawable locations, while all count", () => {
    const locations = [at([1, 2]), at(["1", "2"], { _id: "l2" }), at([3, 4], { _id: "l3" })];
    expect(pointsOf(locations).features.map((f) => f.properties.doc_id)).toEqual(["l1", "l3"]);
  });
});

describe("the highlight", () => {
  const locations = [at([1, 2], { _id: 5 }), at(["1", "2"], { _id: "text" })];
  it.each([
    ["the docked record's point, ids compared as text", "5", ["5"]],
    ["nothing docked", null, []],
    ["a record that is not loaded", "other", []],
    ["a loaded record that cannot be drawn", "text", []],
  ])("%s", (_name, active, ids) => {
    expect(highlightOf(locations, active).features.map((f) => f.properties.doc_id)).toEqual(ids);
  });
});

describe("what a click opens", () => {
  it.each([
    [
      "the company when the point has one",
      { doc_id: "l1", company_id: "c1" },
      { entity: "company", id: "c1" },
    ],
    ["the location without a company", { doc_id: "l1", company_id: null }, { entity: "location", id: "l1" }],
    [
      "the location when the company came back as the text null",
      { doc_id: "l1", company_id: "null" },
      { entity: "location", id: "l1" },
    ],
    ["the location when the company is missing", { doc_id: "l1" }, { entity: "location", id: "l1" }],
  ])("%s", (_name, properties, target) => {
    expect(clickTarget(properties)).toEqual(target);
  });
});

it.each([
  [true, 3, "Loading…"],
  [false, 0, "0 locations"],
  [false, 1, "1 location"],
  [false, 12, "12 locations"],
])("count badge while loading %s with %i", (loading, count, text) => {
  expect(countText(loading, count)).toBe(text);
});
