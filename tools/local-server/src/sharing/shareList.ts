import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";

// The share panel lists a record's shares; a record shared more often shows the newest.
const listLimit = 200;

interface ShareRow {
  id: string;
  user_id: string;
  full_name: string | null;
  message: string;
  created_by: string | null;
  created_date: string;
  seen_date: string | null;
}

/** To whom a record was sent, when, by whom, and whether they opened it. */
export function sharesOf(db: Db, documentId: string): JsonObject[] {
  const rows = db
    .prepare(
      `SELECT l.id, l.user_id, u.full_name, l.message, l.created_by, l.created_date, l.seen_date
       FROM links l LEFT JOIN users u ON u.id = l.user_id
       WHERE l.document_id = ? ORDER BY l.created_date DESC, l.rowid DESC LIMIT ${listLimit}`,
    )
    .all(documentId) as ShareRow[];
  return rows.map((row) => ({
    _id: row.id,
    link_user: { _id: row.user_id, user_full_name: row.full_name, document_title: row.full_name },
    link_message: row.message,
    created_date: row.created_date,
    link_seen_date: row.seen_date,
    created_by: row.created_by ? (JSON.parse(row.created_by) as JsonObject) : null,
  }));
}
