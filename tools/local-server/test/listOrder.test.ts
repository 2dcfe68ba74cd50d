// Big lists are paged by walking a list-order index, small ones by sorting the
// matches: both must give exactly the rows, in exactly the order, of a plain scan.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { type JsonObject, loadCatalog } from "../src/catalog.ts";
import { type Db, openDatabase } from "../src/database.ts";
import { DocumentStore } from "../src/documents/store.ts";
import { filterConditions, sortOf } from "../src/lookups/filters.ts";
import { entityCondition } from "../src/lookups/listValues.ts";
import { LookupService, type LookupUser, sortedMatchLimit } from "../src/lookups/service.ts";
import { rightsFor } from "../src/rights.ts";
import { seedDatabase, sizeForRecords } from "../src/seed/seed.ts";
import { readSettings } from "../src/settings.ts";

const catalog = loadCatalog();
let dataDir: string;
let db: Db;
let lookups: LookupService;
let user: LookupUser;

before(async () => {
  dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-list-order-"));
  db = openDatabase(dataDir).db;
  // Enough orders that the common filters match more rows than are ever sorted.
  await seedDatabase(db, catalog, { ...readSettings({}), dataDir }, sizeForRecords(8000));
  lookups = new LookupService(db, catalog, new DocumentStore(db, catalog));
  const id = db.prepare("SELECT id FROM users WHERE role = 'admin'").pluck().get() as string;
  user = { id, rights: rightsFor(catalog, "admin") };
});
after(() => {
  db.close();
  fs.rmSync(dataDir, { recursive: true, force: true });
});

/** The ids of one page as a scan of the whole table without any index orders them. */
function scannedPage(filter: JsonObject, page: number): string[] {
  const definition = catalog.lookups.get("order");
  assert.ok(definition);
  const conditions = filterConditions(definition, filter);
  const where = [entityCondition(definition), ...conditions.map((c) => c.sql)].join(" AND ");
  const size = definition.page_size;
  const seqs = db
    .prepare(
      `SELECT seq FROM list_values NOT INDEXED WHERE ${where} ORDER BY ${sortOf(definition, filter).sql} LIMIT ? OFFSET ?`,
    )
    .pluck()
    .all(...conditions.flatMap((c) => c.params), size, page * size) as number[];
  const idOf = db.prepare("SELECT id FROM documents WHERE seq = ?").pluck();
  return seqs.map((seq) => idOf.get(seq) as string);
}

const cases: JsonObject[] = [
  {},
  { order_status: ["open", "picking"], lookup_sort_key: "order_total", lookup_sort_direction: 1 },
  {
    order_status: ["invoiced", "shipped", "cancelled"],
    lookup_sort_key: "order_status",
    lookup_sort_direction: -1,
  },
  { order_status: "draft", lookup_sort_key: "document_number", lookup_sort_direction: 1 },
  { document_number: "1", lookup_sort_key: "order_total", lookup_sort_direction: -1 },
  { order_date: { from: "2000-01-01", to: "2100-01-01" }, inactive: true },
];

interface LookupAnswer {
  lookupDoc: JsonObject;
  results: { hits: JsonObject[]; hits_pages: number; hits_count: number };
}

/** The order lookup with a filter applied, at its first page. */
function openFiltered(filter: JsonObject): LookupAnswer {
  const opened = lookups.get(user, {
    lookup_section: "Sales",
    lookup_entity: "order",
  }) as unknown as LookupAnswer;
  const { lookupDoc } = lookups.update(user, opened.lookupDoc, filter, Object.keys(filter).length === 0);
  return lookups.get(user, lookupDoc) as unknown as LookupAnswer;
}

describe("list pages over many records", () => {
  for (const filter of cases) {
    test(`${JSON.stringify(filter)} pages like a plain scan`, () => {
      const { lookupDoc, results } = openFiltered(filter);
      const pages = results.hits_pages;
      for (const page of new Set([0, 1, Math.floor(pages / 2), pages - 2, pages - 1].filter((p) => p >= 0))) {
        const answer = lookups.get(user, { ...lookupDoc, lookup_page: page }) as unknown as LookupAnswer;
        assert.deepEqual(
          answer.results.hits.map((hit) => hit._id),
          scannedPage(filter, page),
          `page ${page}`,
        );
      }
    });
  }

  test("the cases reach both the index walk and the sorted matches", () => {
    const counts = cases.map((filter) => openFiltered(filter).results.hits_count);
    assert.ok(
      counts.some((count) => count > sortedMatchLimit),
      `counts ${counts}`,
    );
    assert.ok(
      counts.some((count) => count > 0 && count <= sortedMatchLimit),
      `counts ${counts}`,
    );
  });
});
