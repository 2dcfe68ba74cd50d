import type { Db } from "./database.ts";
import { conflict } from "./http/errors.ts";

export interface LockEntry {
  user_id: string;
  user_full_name: string;
}

/** Who takes a lock: the user, and the signed-in session they took it in. */
export interface LockHolder {
  userId: string;
  sessionHash: string;
}

export class LockStore {
  constructor(private readonly db: Db) {
    // A lock lasts only while its holder is connected, and nobody is when the server
    // starts: every start begins with no locks (and the table in its current shape).
    db.exec(`DROP TABLE IF EXISTS locks;
      CREATE TABLE locks (
        document_id TEXT PRIMARY KEY,
        user_id TEXT NOT NULL REFERENCES users(id),
        session_hash TEXT NOT NULL,
        locked_at INTEGER NOT NULL
      )`);
  }

  holder(documentId: string): LockEntry | undefined {
    return this.db
      .prepare(
        "SELECT l.user_id, u.full_name AS user_full_name FROM locks l JOIN users u ON u.id = l.user_id WHERE l.document_id = ?",
      )
      .get(documentId) as LockEntry | undefined;
  }

  /** Document id to lock entry, the shape the client keeps as its lock map, of the records `canView` allows. */
  visibleTo(canView: (entity: string) => boolean): Record<string, LockEntry> {
    const rows = this.db
      .prepare(
        `SELECT l.document_id, d.entity, l.user_id, u.full_name AS user_full_name
         FROM locks l JOIN users u ON u.id = l.user_id JOIN documents d ON d.id = l.document_id`,
      )
      .all() as (LockEntry & { document_id: string; entity: string })[];
    return Object.fromEntries(
      rows
        .filter((row) => canView(row.entity))
        .map(({ document_id, entity: _, ...entry }) => [document_id, entry]),
    );
  }

  /**
   * Locks a free document or frees one the user holds; someone else's lock is refused.
   * Answers whether the document is locked now.
   */
  toggle(documentId: string, holder: LockHolder): boolean {
    const current = this.holder(documentId);
    if (!current) {
      this.db
        .prepare("INSERT INTO locks (document_id, user_id, session_hash, locked_at) VALUES (?, ?, ?, ?)")
        .run(documentId, holder.userId, holder.sessionHash, Date.now());
      return true;
    }
    if (current.user_id !== holder.userId) throw conflict(`Locked by ${current.user_full_name}`);
    this.release(documentId, holder.userId);
    return false;
  }

  /** Frees the user's own lock; returns whether there was one. */
  release(documentId: string, userId: string): boolean {
    return (
      this.db.prepare("DELETE FROM locks WHERE document_id = ? AND user_id = ?").run(documentId, userId)
        .changes > 0
    );
  }

  /** Frees every lock the user holds; returns whether there was any. */
  releaseUser(userId: string): boolean {
    return this.db.prepare("DELETE FROM locks WHERE user_id = ?").run(userId).changes > 0;
  }

  /** Frees the locks taken in one session; returns whether there was any. */
  releaseSession(sessionHash: string): boolean {
    return this.db.prepare("DELETE FROM locks WHERE session_hash = ?").run(sessionHash).changes > 0;
  }
}
