import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { valueAtPath } from "./recordPaths";
import { buildRow, resolveTemplate, resolveValue, type TemplateScope } from "./templates";

// The same table is read by the local server's tests: both sides apply these rules.
interface Case {
  name: string;
  value?: unknown;
  absent?: true;
}
const cases = JSON.parse(
  readFileSync(resolve(import.meta.dirname, "../../../tests/cases/templates.json"), "utf8"),
) as {
  paths: (Case & { record: unknown; path: string })[];
  textTemplates: (Case & { template: unknown; record: unknown })[];
  valueTemplates: (Case & { template: unknown; scope: TemplateScope })[];
};
const expected = (entry: Case) => (entry.absent ? undefined : entry.value);

describe("shared rules", () => {
  it.each(cases.paths)("path: $name", (entry) => {
    expect(valueAtPath(entry.record, entry.path)).toEqual(expected(entry));
  });
  it.each(cases.textTemplates)("text template: $name", (entry) => {
    expect(resolveTemplate(entry.template, { self: entry.record })).toEqual(expected(entry));
  });
  it.each(cases.valueTemplates)("value template: $name", (entry) => {
    expect(resolveValue(entry.template, entry.scope)).toEqual(expected(entry));
  });
});

describe("row building", () => {
  const document = { _id: "d1", number: "SO-1", customer: { _id: "c1", name: "Acme" } };
  const source = { _id: "i1", item_name: "Bolt", price: 2 };
  const picked = { self: source, target: document };
  it.each([
    ["$self is the picked record", { item: "$self" }, { item: source }],
    ["$target is the document", { order: "$target" }, { order: document }],
    ["$target.path reads the document", { customer: "$target.customer.name" }, { customer: "Acme" }],
    ["$path reads the picked record", { description: "$item_name" }, { description: "Bolt" }],
    ["absent paths give none", { gone: "$missing" }, { gone: undefined }],
  ])("%s", (_name, defaults, row) => {
    expect(buildRow(defaults, picked)).toEqual(row);
  });
  it("reads the document for $ paths when it is also self", () => {
    expect(buildRow({ number: "$number", self: "$self" }, { self: document, target: document })).toEqual({
      number: "SO-1",
      self: document,
    });
  });
  it("builds nothing from defaults that are not a map", () => {
    expect(buildRow("__self", picked)).toEqual({});
    expect(buildRow(undefined, picked)).toEqual({});
  });
});
