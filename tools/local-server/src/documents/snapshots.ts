import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { badRequest, notFound } from "../http/errors.ts";
import type { DocumentStore, StoredDocument } from "./store.ts";

/** A stored version of a record: `<document id>@<revision>`, the state before that revision was saved over. */
export function snapshotId(documentId: string, revision: number): string {
  return `${documentId}@${revision}`;
}

export function parseSnapshotId(id: string): { documentId: string; revision: number } {
  const match = /^([^@]+)@([1-9][0-9]{0,8})$/.exec(id);
  const [, documentId, revision] = match ?? [];
  if (!documentId || !revision) throw badRequest(`"${id}" is not a snapshot id`);
  return { documentId, revision: Number(revision) };
}

interface HistoryRow {
  revision: number;
  body: string;
  saved_at: number;
  saved_by_name: string | null;
}

/**
 * The versions of a record kept in its history, as the snapshot view reads them. Change
 * marks are not computed yet: `diff` and `array_summaries` are empty.
 */
export class SnapshotReader {
  constructor(
    private readonly db: Db,
    private readonly documents: DocumentStore,
  ) {}

  private neighbour(documentId: string, revision: number, direction: "older" | "newer"): string | null {
    const sql =
      direction === "older"
        ? "SELECT max(revision) FROM document_history WHERE document_id = ? AND revision < ?"
        : "SELECT min(revision) FROM document_history WHERE document_id = ? AND revision > ?";
    const found = this.db.prepare(sql).pluck().get(documentId, revision) as number | null;
    return found === null ? null : snapshotId(documentId, found);
  }

  private view(document: StoredDocument, data: JsonObject): JsonObject {
    return {
      data,
      diff: {},
      array_summaries: {},
      box_config: this.documents.withBoxConfig(document).box_config ?? null,
      entity: document.entity,
    };
  }

  /** The record as it is now, with the newest stored version as its older neighbour. */
  live(document: StoredDocument): JsonObject {
    return {
      ...this.view(document, document.record),
      created_date: null,
      created_by: null,
      older_id: this.neighbour(document.id, Number.MAX_SAFE_INTEGER, "older"),
      newer_id: null,
    };
  }

  stored(document: StoredDocument, revision: number): JsonObject {
    const row = this.db
      .prepare(
        `SELECT h.revision, h.body, h.saved_at, u.full_name AS saved_by_name
         FROM document_history h LEFT JOIN users u ON u.id = h.saved_by
         WHERE h.document_id = ? AND h.revision = ?`,
      )
      .get(document.id, revision) as HistoryRow | undefined;
    if (!row) throw notFound("Snapshot not found");
    return {
      ...this.view(document, JSON.parse(row.body) as JsonObject),
      created_date: new Date(row.saved_at).toISOString(),
      created_by: row.saved_by_name ? { user_full_name: row.saved_by_name } : null,
      older_id: this.neighbour(document.id, revision, "older"),
      newer_id: this.neighbour(document.id, revision, "newer"),
    };
  }
}
