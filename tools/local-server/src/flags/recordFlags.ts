import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import type { StoredDocument } from "../documents/store.ts";

/**
 * The flags raised on a record, as each user sees them: a flagged record carries one flag
 * (its id is the record's, as in the flagged list), which a user may mute for themselves.
 */
export class RecordFlags {
  constructor(
    private readonly db: Db,
    private readonly now: () => Date = () => new Date(),
  ) {}

  forUser(document: StoredDocument, userId: string): JsonObject[] {
    const { record } = document;
    if (record.document_flagged !== true) return [];
    const mutedAt = this.db
      .prepare("SELECT muted_at FROM flag_mutes WHERE user_id = ? AND document_id = ?")
      .pluck()
      .get(userId, document.id) as string | undefined;
    return [
      {
        _id: document.id,
        flag_message: String(record.document_flag_message ?? record.document_title ?? ""),
        flag_muted_at: mutedAt ?? null,
      },
    ];
  }

  /** Mutes the record's flag for the user, or unmutes it when it was muted. */
  toggleMute(document: StoredDocument, userId: string): void {
    const removed = this.db
      .prepare("DELETE FROM flag_mutes WHERE user_id = ? AND document_id = ?")
      .run(userId, document.id);
    if (removed.changes > 0) return;
    this.db
      .prepare("INSERT INTO flag_mutes (user_id, document_id, muted_at) VALUES (?, ?, ?)")
      .run(userId, document.id, this.now().toISOString());
  }
}
