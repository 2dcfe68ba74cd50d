import crypto from "node:crypto";
import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import type { Author } from "../documents/store.ts";
import { badRequest } from "../http/errors.ts";

/** Notes listed per page of the notes panel. */
export const notePageSize = 10;
/** The longest note taken, in characters. */
export const noteLengthLimit = 10_000;

interface NoteRow {
  id: string;
  dialogue_html: string;
  created_date: string;
  created_by: string | null;
}

function toNote(row: NoteRow): JsonObject {
  return {
    _id: row.id,
    // Plain text as typed, whatever the field is called: clients show it as text.
    dialogue_html: row.dialogue_html,
    created_date: row.created_date,
    created_by: row.created_by ? (JSON.parse(row.created_by) as JsonObject) : null,
  };
}

/** A record's notes (its dialogue), newest first. */
export class NoteStore {
  constructor(
    private readonly db: Db,
    private readonly now: () => Date = () => new Date(),
  ) {}

  /** One page (from 0) of the record's notes, with the number of pages (at least 1). */
  page(documentId: string, page: number): JsonObject {
    const total = this.db
      .prepare("SELECT count(*) FROM dialogues WHERE document_id = ?")
      .pluck()
      .get(documentId) as number;
    const rows = this.db
      .prepare(
        `SELECT id, dialogue_html, created_date, created_by FROM dialogues WHERE document_id = ?
         ORDER BY created_date DESC, rowid DESC LIMIT ? OFFSET ?`,
      )
      .all(documentId, notePageSize, page * notePageSize) as NoteRow[];
    return {
      dialogue_docs: rows.map(toNote),
      dialogue_page: page,
      dialogue_pages: Math.max(1, Math.ceil(total / notePageSize)),
    };
  }

  last(documentId: string): JsonObject | null {
    const first = this.page(documentId, 0).dialogue_docs as JsonObject[];
    return first[0] ?? null;
  }

  /** Adds a note of trimmed plain text and answers it. */
  post(documentId: string, text: string, author: Author): JsonObject {
    const trimmed = text.trim();
    if (trimmed === "") throw badRequest("A note needs some text");
    if (trimmed.length > noteLengthLimit) {
      throw badRequest(`A note may hold at most ${noteLengthLimit} characters`);
    }
    const row: NoteRow = {
      id: crypto.randomBytes(12).toString("hex"),
      dialogue_html: trimmed,
      created_date: this.now().toISOString(),
      created_by: JSON.stringify({ user_full_name: author.full_name, user_code: author.user_code }),
    };
    this.db
      .prepare(
        `INSERT INTO dialogues (id, document_id, dialogue_html, created_date, created_by)
         VALUES (@id, @document_id, @dialogue_html, @created_date, @created_by)`,
      )
      .run({ ...row, document_id: documentId });
    return toNote(row);
  }
}
