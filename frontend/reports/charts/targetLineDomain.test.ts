import { expect, it } from "vitest";
import { targetLineDomain } from "./targetLineDomain";

it.each([
  {
    case: "96 and 97 with target 95 widen, pad, hold and round",
    values: [96, 97],
    target: 95,
    domain: [85, 100],
  },
  { case: "no data and no target", values: [], target: null, domain: [0, 100] },
  { case: "only the target", values: [], target: 95, domain: [85, 100] },
  { case: "a wide spread is only padded and rounded", values: [20, 70], target: null, domain: [15, 75] },
  { case: "the target below the data pulls the domain down", values: [80, 90], target: 50, domain: [45, 95] },
  { case: "all zeros", values: [0, 0], target: null, domain: [0, 10] },
  {
    case: "values above 100 collapse and open downwards",
    values: [150, 180],
    target: null,
    domain: [95, 100],
  },
  { case: "values below 0 collapse and open upwards", values: [-40, -10], target: null, domain: [0, 5] },
  {
    case: "non-finite and non-numeric values are ignored",
    values: [NaN, "x", null, 50],
    target: null,
    domain: [40, 60],
  },
  { case: "numeric text counts", values: ["62", 64], target: Number.POSITIVE_INFINITY, domain: [55, 75] },
])("$case → $domain", ({ values, target, domain }) => {
  expect(targetLineDomain(values, target)).toEqual(domain);
});
