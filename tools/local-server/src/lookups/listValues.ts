import type { Catalog, LookupDefinition } from "../catalog.ts";
import type { Db } from "../database.ts";

// Lookup lists filter and sort on a few fields of large records. Reading those
// from each record's JSON costs a full row read per candidate, so the fields
// every lookup uses are copied into one narrow table. Its columns follow the catalog.
//
// Each sortable field of a lookup gets an index of that entity's rows in list
// order (field, then seq) that also carries every filter field of the lookup:
// a filtered page then walks the index in order and tests each filter inside it,
// never reading a table row and never sorting. Exact-match filter fields keep an
// index of their own for counting and for filters that pick out few rows.

/** The column holding a record field; paths are checked as plain dotted identifiers by the catalog. */
export function listColumn(fieldPath: string): string {
  return `v_${fieldPath.replaceAll(".", "__")}`;
}

/**
 * The condition selecting a lookup's rows. The entity is written as a literal (it is a
 * checked identifier from the catalog, never client input) so that the planner can
 * use the per-entity list-order indexes, which only cover that entity's rows.
 */
export function entityCondition(lookup: LookupDefinition): string {
  return `entity = '${lookup.lookup_entity}'`;
}

/** The index holding a lookup's rows in the order of one of its sort paths. */
export function listOrderIndex(lookup: LookupDefinition, sortPath: string): string {
  return `list_order_${lookup.lookup_entity}_${listColumn(sortPath)}`;
}

/** Index name to its CREATE statement, for every list index the catalog needs. */
function wantedIndexes(catalog: Catalog): Map<string, string> {
  const wanted = new Map<string, string>();
  for (const lookup of catalog.lookups.values()) {
    const filterColumns = [...new Set([...lookup.filters.values()].map((filter) => listColumn(filter.path)))];
    for (const sortPath of new Set(lookup.sortPaths.values())) {
      const sortColumn = listColumn(sortPath);
      const columns = [sortColumn, "seq", ...filterColumns.filter((column) => column !== sortColumn)];
      const name = listOrderIndex(lookup, sortPath);
      wanted.set(
        name,
        `CREATE INDEX ${name} ON list_values(${columns.join(", ")}) WHERE ${entityCondition(lookup)}`,
      );
    }
    const sortColumns = new Set([...lookup.sortPaths.values()].map(listColumn));
    for (const filter of lookup.filters.values()) {
      const column = listColumn(filter.path);
      if (filter.match === "contains" || sortColumns.has(column)) continue;
      const name = `list_by_${lookup.lookup_entity}_${column}`;
      wanted.set(name, `CREATE INDEX ${name} ON list_values(${column}) WHERE ${entityCondition(lookup)}`);
    }
  }
  return wanted;
}

/** Makes the list indexes match the catalog: a changed definition is rebuilt, one no longer used is dropped. */
function syncIndexes(db: Db, catalog: Catalog): void {
  const existing = db
    .prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'list_values' AND sql IS NOT NULL",
    )
    .all() as { name: string; sql: string }[];
  const wanted = wantedIndexes(catalog);
  for (const { name, sql } of existing) {
    if (wanted.get(name) === sql) wanted.delete(name);
    else db.exec(`DROP INDEX ${name}`);
  }
  for (const sql of wanted.values()) db.exec(sql);
}

function listPaths(catalog: Catalog): string[] {
  const all = new Set<string>();
  for (const lookup of catalog.lookups.values()) {
    for (const sortPath of lookup.sortPaths.values()) all.add(sortPath);
    for (const filter of lookup.filters.values()) all.add(filter.path);
  }
  return [...all].sort();
}

export class ListValues {
  private readonly upsert;
  private readonly remove;

  constructor(db: Db, catalog: Catalog) {
    const all = listPaths(catalog);
    db.exec("CREATE TABLE IF NOT EXISTS list_values (seq INTEGER PRIMARY KEY, entity TEXT NOT NULL)");
    const existing = new Set(
      (db.prepare("PRAGMA table_info(list_values)").all() as { name: string }[]).map((c) => c.name),
    );
    const missing = all.filter((fieldPath) => !existing.has(listColumn(fieldPath)));
    for (const fieldPath of missing) db.exec(`ALTER TABLE list_values ADD COLUMN ${listColumn(fieldPath)}`);
    syncIndexes(db, catalog);
    const columns = all.map(listColumn).join(", ");
    const extracts = all.map((fieldPath) => `json_extract(body, '$.${fieldPath}')`).join(", ");
    this.upsert = db.prepare(
      `INSERT OR REPLACE INTO list_values (seq, entity, ${columns}) SELECT ?, ?, ${extracts} FROM (SELECT ? AS body)`,
    );
    this.remove = db.prepare("DELETE FROM list_values WHERE seq = ?");
    if (missing.length > 0) {
      // A new field in a lookup: fill it for the records already stored.
      db.exec(`DELETE FROM list_values;
        INSERT INTO list_values (seq, entity, ${columns}) SELECT seq, entity, ${extracts} FROM documents WHERE temp = 0`);
    }
  }

  /** Records that are not saved yet (`temp`) are not listed. */
  write(seq: number, entity: string, body: string, temp: boolean): void {
    if (temp) this.remove.run(seq);
    else this.upsert.run(seq, entity, body);
  }
}
