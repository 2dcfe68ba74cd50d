import type { Catalog } from '../catalog.ts';
import type { Db } from '../database.ts';

// Lookup lists filter and sort on a few fields of large records. Reading those
// from each record's JSON costs a full row read per candidate, so the fields
// every lookup uses are copied into one narrow table with an index per
// sortable or exact-match field. Its columns follow the catalog.

/** The column holding a record field; paths are checked as plain dotted identifiers by the catalog. */
export function listColumn(fieldPath: string): string {
  return `v_${fieldPath.replaceAll('.', '__')}`;
}

function listPaths(catalog: Catalog): { all: string[]; indexed: string[] } {
  const all = new Set<string>();
  const indexed = new Set<string>();
  for (const lookup of catalog.lookups.values()) {
    for (const sortPath of lookup.sortPaths.values()) {
      all.add(sortPath);
      indexed.add(sortPath);
    }
    for (const filter of lookup.filters.values()) {
      all.add(filter.path);
      if (filter.match !== 'contains') indexed.add(filter.path);
    }
  }
  return { all: [...all].sort(), indexed: [...indexed].sort() };
}

export class ListValues {
  private readonly upsert;
  private readonly remove;

  constructor(db: Db, catalog: Catalog) {
    const { all, indexed } = listPaths(catalog);
    db.exec('CREATE TABLE IF NOT EXISTS list_values (seq INTEGER PRIMARY KEY, entity TEXT NOT NULL)');
    const existing = new Set((db.prepare('PRAGMA table_info(list_values)').all() as { name: string }[]).map((c) => c.name));
    const missing = all.filter((fieldPath) => !existing.has(listColumn(fieldPath)));
    for (const fieldPath of missing) db.exec(`ALTER TABLE list_values ADD COLUMN ${listColumn(fieldPath)}`);
    for (const fieldPath of indexed) {
      db.exec(`CREATE INDEX IF NOT EXISTS list_by_${listColumn(fieldPath)} ON list_values(entity, ${listColumn(fieldPath)})`);
    }
    const columns = all.map(listColumn).join(', ');
    const extracts = all.map((fieldPath) => `json_extract(body, '$.${fieldPath}')`).join(', ');
    this.upsert = db.prepare(
      `INSERT OR REPLACE INTO list_values (seq, entity, ${columns}) SELECT ?, ?, ${extracts} FROM (SELECT ? AS body)`,
    );
    this.remove = db.prepare('DELETE FROM list_values WHERE seq = ?');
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
