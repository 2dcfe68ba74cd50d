import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import type { Json, JsonObject } from "../src/catalog.ts";
import { resolveTemplate, valueAtPath } from "../src/documents/records.ts";

// The same table is read by the front end's tests: both sides apply these rules.
interface Case {
  name: string;
  value?: Json;
  absent?: true;
}
const cases = JSON.parse(
  readFileSync(new URL("../../../tests/cases/templates.json", import.meta.url), "utf8"),
) as {
  paths: (Case & { record: Json; path: string })[];
  textTemplates: (Case & { template: Json; record: JsonObject })[];
};
const expected = (entry: Case) => (entry.absent ? undefined : entry.value);

test("paths are read as the client reads them", () => {
  for (const entry of cases.paths)
    assert.deepEqual(valueAtPath(entry.record, entry.path), expected(entry), entry.name);
});

test("text templates resolve as the client resolves them", () => {
  for (const entry of cases.textTemplates)
    assert.deepEqual(resolveTemplate(entry.template, entry.record), expected(entry), entry.name);
});
