import { describe, expect, it } from "vitest";
import {
  cardCellText,
  computedCell,
  fixedCellText,
  listCellText,
  liveDuration,
  mapsSearchUrl,
} from "./cellFormats";

describe("fixed table cells", () => {
  const record = {
    total: 1234.5,
    created: "2026-03-07T18:00:00Z",
    note: "rush",
    flag: false,
    nested: { v: "x" },
  };
  it.each([
    ["its own value", { value: "Fixed" }, "Fixed"],
    ["money", { key: "total", type: "money" }, "$1,234.50"],
    ["short date", { key: "created", type: "date" }, "Mar 7"],
    ["text", { key: "note" }, "rush"],
    ["a nested path", { key: "nested.v" }, "x"],
    ["none shows nothing", { key: "missing", type: "money" }, ""],
    ["truthy rule on a falsy value is empty", { key: "flag", show_if: { truthy: true } }, ""],
  ])("%s", (_name, cell, text) => {
    expect(fixedCellText(cell, record)).toBe(text);
  });
});

describe("list table cells", () => {
  const entityMap = { order: "Sales order" };
  it.each([
    ["entity_map known", "entity_map", "order", "Sales order"],
    ["entity_map unknown shows the value", "entity_map", "gizmo", "gizmo"],
    ["entity_map none", "entity_map", undefined, "—"],
    ["location purpose shipping", "location_purpose_short", "shipping", "S"],
    ["location purpose billing", "location_purpose_short", "Billing", "B"],
    ["location purpose other", "location_purpose_short", "warehouse", "W"],
    ["anything else: the value", "text", 12, "12"],
    ["anything else: none", "text", null, "—"],
  ])("%s", (_name, type, value, text) => {
    expect(listCellText(type, value, entityMap)).toBe(text);
  });
});

describe("live duration", () => {
  const now = Date.parse("2026-03-07T12:00:00Z");
  it.each([
    ["running from a start", { time_in_date: "2026-03-07T10:58:55Z" }, "1:01:05"],
    [
      "from start to end",
      { time_in_date: "2026-03-07T08:00:00Z", time_out_date: "2026-03-07T08:00:09Z" },
      "0:00:09",
    ],
    ["long runs count hours past a day", { time_in_date: "2026-03-05T11:00:00Z" }, "49:00:00"],
    ["without a start", { time_out_date: "2026-03-07T08:00:09Z" }, "—"],
    [
      "an end before the start",
      { time_in_date: "2026-03-07T11:00:00Z", time_out_date: "2026-03-07T10:00:00Z" },
      "0:00:00",
    ],
  ])("%s", (_name, row, text) => {
    expect(liveDuration(row, now)).toBe(text);
  });
});

describe("map search address", () => {
  it.each([
    [
      "coordinates are longitude then latitude",
      { location_loc: { coordinates: [-97.74, 30.27] }, location_city: "Austin" },
      "https://www.google.com/maps/search/?api=1&query=30.27%2C-97.74",
    ],
    [
      "the address when there are no coordinates",
      {
        location_street: "1 Main St",
        location_street_2: "",
        location_city: "Austin",
        location_state: "TX",
        location_zipcode: "78701",
      },
      "https://www.google.com/maps/search/?api=1&query=1%20Main%20St%2C%20Austin%2C%20TX%2C%2078701",
    ],
    ["nothing without a location", { location_name: "Depot" }, undefined],
  ])("%s", (_name, row, url) => {
    expect(mapsSearchUrl(row)).toBe(url);
  });
});

describe("card cells", () => {
  const row = {
    price: 3,
    fallback_price: 9,
    when: "2026-03-07T18:00:00Z",
    company: { company_name: "Acme", document_title: "Acme Co" },
    staff: { user_full_name: "Avery Quinn" },
    bare: { other: 1 },
    qty: "4",
  };
  it.each([
    ["money", { section_type: "money_fragment", section_key: "price" }, "$3.00"],
    ["long date", { section_type: "date_fragment", section_key: "when" }, "03/07/2026"],
    [
      "fallback key when none",
      { section_type: "money_fragment", section_key: "nope", section_fallback_key: "fallback_price" },
      "$9.00",
    ],
    [
      "a record by its display key",
      { section_key: "company", section_display_key: "document_title" },
      "Acme Co",
    ],
    ["a record by the first known field", { section_key: "company" }, "Acme"],
    ["a staff record", { section_key: "staff" }, "Avery Quinn"],
    ["a record with no known field", { section_key: "bare" }, "—"],
    ["none", { section_key: "missing" }, "—"],
    ["text", { section_key: "qty" }, "4"],
  ])("%s", (_name, section, text) => {
    expect(cardCellText(section, row)).toBe(text);
  });

  it.each([
    ["multiplies", { op: "mul", a: { key: "qty" }, b: { key: "price" } }, "$12.00"],
    ["adds", { op: "add", a: { key: "qty" }, b: { key: "price" } }, "$7.00"],
    [
      "a's fallback key",
      { op: "mul", a: { key: "nope", fallback_key: "price" }, b: { key: "qty" } },
      "$12.00",
    ],
    [
      "fallback values",
      { op: "mul", a: { key: "nope", fallback_value: 2 }, b: { key: "nope", fallback_value: 5 } },
      "$10.00",
    ],
    [
      "b has no fallback key",
      { op: "add", a: { key: "qty" }, b: { key: "nope", fallback_key: "price" } },
      "$4.00",
    ],
    ["0 when nothing is given", { op: "mul", a: { key: "nope" }, b: { key: "qty" } }, "$0.00"],
    ["0 for other operators", { op: "div", a: { key: "qty" }, b: { key: "price" } }, "$0.00"],
  ])("compute %s", (_name, compute, text) => {
    expect(computedCell({ section_compute: compute }, row)).toBe(text);
  });
});
