import type { Db } from './database.ts';
import { conflict } from './http/errors.ts';

export interface LockEntry {
  user_id: string;
  user_full_name: string;
}

export class LockStore {
  constructor(private readonly db: Db) {}

  holder(documentId: string): LockEntry | undefined {
    return this.db
      .prepare(
        'SELECT l.user_id, u.full_name AS user_full_name FROM locks l JOIN users u ON u.id = l.user_id WHERE l.document_id = ?',
      )
      .get(documentId) as LockEntry | undefined;
  }

  /** Document id to lock entry, the shape the client keeps as its lock map. */
  all(): Record<string, LockEntry> {
    const rows = this.db
      .prepare('SELECT l.document_id, l.user_id, u.full_name AS user_full_name FROM locks l JOIN users u ON u.id = l.user_id')
      .all() as (LockEntry & { document_id: string })[];
    return Object.fromEntries(rows.map(({ document_id, ...entry }) => [document_id, entry]));
  }

  /** Locks a free document or frees one the user holds; someone else's lock is refused. */
  toggle(documentId: string, userId: string): void {
    const holder = this.holder(documentId);
    if (!holder) {
      this.db.prepare('INSERT INTO locks (document_id, user_id, locked_at) VALUES (?, ?, ?)').run(documentId, userId, Date.now());
    } else if (holder.user_id === userId) {
      this.release(documentId, userId);
    } else {
      throw conflict(`Locked by ${holder.user_full_name}`);
    }
  }

  /** Frees the user's own lock; returns whether there was one. */
  release(documentId: string, userId: string): boolean {
    return this.db.prepare('DELETE FROM locks WHERE document_id = ? AND user_id = ?').run(documentId, userId).changes > 0;
  }
}
