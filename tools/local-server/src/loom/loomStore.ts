import crypto from "node:crypto";
import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import type { FileAnalysis } from "./analyseFile.ts";

// The loom tree: each analysed intake file is a source at the top, its tables under it and
// their fields under them. Items are stored whole as JSON, in the order they were made.

const schema = `
CREATE TABLE IF NOT EXISTS loom_items (
  id TEXT PRIMARY KEY,
  parent_id TEXT,
  intake_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  body TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS loom_items_parent ON loom_items(parent_id, position);
CREATE INDEX IF NOT EXISTS loom_items_intake ON loom_items(intake_id);
`;

const newId = () => crypto.randomBytes(12).toString("hex");

export class LoomStore {
  constructor(private readonly db: Db) {
    db.exec(schema);
  }

  /** Puts an intake file's analysis in place of any earlier one, in one transaction. */
  replace(intakeId: string, analysis: FileAnalysis): void {
    const insert = this.db.prepare(
      "INSERT INTO loom_items (id, parent_id, intake_id, position, body) VALUES (?, ?, ?, ?, ?)",
    );
    this.db.transaction(() => {
      this.db.prepare("DELETE FROM loom_items WHERE intake_id = ?").run(intakeId);
      const sourceId = newId();
      const position = this.db
        .prepare("SELECT count(*) FROM loom_items WHERE parent_id IS NULL")
        .pluck()
        .get() as number;
      insert.run(sourceId, null, intakeId, position, JSON.stringify(analysis.source));
      analysis.tables.forEach((table, tableIndex) => {
        const tableId = newId();
        insert.run(tableId, sourceId, intakeId, tableIndex, JSON.stringify(table.item));
        table.fields.forEach((field, fieldIndex) => {
          insert.run(newId(), tableId, intakeId, fieldIndex, JSON.stringify(field));
        });
      });
    })();
  }

  /** The items under `parentId` (the top level for null), in order. */
  children(parentId: string | null): JsonObject[] {
    const rows = (
      parentId === null
        ? this.db
            .prepare("SELECT id, body FROM loom_items WHERE parent_id IS NULL ORDER BY position, rowid")
            .all()
        : this.db
            .prepare("SELECT id, body FROM loom_items WHERE parent_id = ? ORDER BY position, rowid")
            .all(parentId)
    ) as { id: string; body: string }[];
    return rows.map((row) => ({ _id: row.id, ...(JSON.parse(row.body) as JsonObject) }));
  }

  one(id: string): JsonObject | undefined {
    const row = this.db.prepare("SELECT id, body FROM loom_items WHERE id = ?").get(id) as
      | { id: string; body: string }
      | undefined;
    return row && { _id: row.id, ...(JSON.parse(row.body) as JsonObject) };
  }
}
