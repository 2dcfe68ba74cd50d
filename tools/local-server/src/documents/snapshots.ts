import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { badRequest, notFound } from "../http/errors.ts";
import type { DocumentStore, StoredDocument } from "./store.ts";
import { versionChanges } from "./versionChanges.ts";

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

/** Snapshots listed per page of the snapshots panel. */
export const snapshotPageSize = 10;

interface HistoryRow {
  revision: number;
  body: string;
  saved_at: number;
  saved_by_name: string | null;
  saved_by_code: string | null;
}

const historyColumns = `h.revision, h.body, h.saved_at, u.full_name AS saved_by_name, u.user_code AS saved_by_code
  FROM document_history h LEFT JOIN users u ON u.id = h.saved_by`;

/** Who took a snapshot (the saver whose save kept it), or null for the system. */
function takenBy(row: HistoryRow): JsonObject | null {
  return row.saved_by_name ? { user_full_name: row.saved_by_name, user_code: row.saved_by_code } : null;
}

/**
 * The versions of a record kept in its history: every save keeps the version it replaces.
 * Each version is shown with the change marks against the version before it; the live
 * view (the record as it is now) with those against the newest kept version.
 */
export class SnapshotReader {
  constructor(
    private readonly db: Db,
    private readonly documents: DocumentStore,
  ) {}

  /** The kept version just before `revision` (any revision for the live view), or none. */
  private older(documentId: string, revision: number): HistoryRow | undefined {
    return this.db
      .prepare(
        `SELECT ${historyColumns} WHERE h.document_id = ? AND h.revision < ? ORDER BY h.revision DESC LIMIT 1`,
      )
      .get(documentId, revision) as HistoryRow | undefined;
  }

  private newerId(documentId: string, revision: number): string | null {
    const found = this.db
      .prepare("SELECT min(revision) FROM document_history WHERE document_id = ? AND revision > ?")
      .pluck()
      .get(documentId, revision) as number | null;
    return found === null ? null : snapshotId(documentId, found);
  }

  private view(document: StoredDocument, content: JsonObject, older: HistoryRow | undefined): JsonObject {
    const changes = versionChanges(older && (JSON.parse(older.body) as JsonObject), content);
    return {
      ...changes,
      box_config: this.documents.withBoxConfig(document).box_config ?? null,
      entity: document.entity,
      older_id: older ? snapshotId(document.id, older.revision) : null,
    };
  }

  /** The record as it is now, marked against the newest kept version. */
  live(document: StoredDocument): JsonObject {
    return {
      ...this.view(document, document.record, this.older(document.id, Number.MAX_SAFE_INTEGER)),
      created_date: null,
      created_by: null,
      newer_id: null,
    };
  }

  stored(document: StoredDocument, revision: number): JsonObject {
    const row = this.db
      .prepare(`SELECT ${historyColumns} WHERE h.document_id = ? AND h.revision = ?`)
      .get(document.id, revision) as HistoryRow | undefined;
    if (!row) throw notFound("Snapshot not found");
    return {
      ...this.view(document, JSON.parse(row.body) as JsonObject, this.older(document.id, revision)),
      created_date: new Date(row.saved_at).toISOString(),
      created_by: takenBy(row),
      newer_id: this.newerId(document.id, revision),
    };
  }

  /** One page (from 0) of the record's kept versions, newest first. */
  page(documentId: string, page: number): JsonObject {
    const total = this.db
      .prepare("SELECT count(*) FROM document_history WHERE document_id = ?")
      .pluck()
      .get(documentId) as number;
    const rows = this.db
      .prepare(`SELECT ${historyColumns} WHERE h.document_id = ? ORDER BY h.revision DESC LIMIT ? OFFSET ?`)
      .all(documentId, snapshotPageSize, page * snapshotPageSize) as HistoryRow[];
    return {
      snapshot_docs: rows.map((row) => ({
        _id: snapshotId(documentId, row.revision),
        created_date: new Date(row.saved_at).toISOString(),
        created_by: takenBy(row),
      })),
      snapshot_page: page,
      snapshot_pages: Math.max(1, Math.ceil(total / snapshotPageSize)),
    };
  }
}
