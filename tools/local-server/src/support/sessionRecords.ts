import type { Db } from "../database.ts";

// Sessions outlive a dropped connection or a server restart only as a record, so that a
// client that comes back learns its session is over even though no socket could tell it.
// `user_id` is the signed-in user the client proved, if any: only that user hears of the end.
const schema = `
CREATE TABLE IF NOT EXISTS support_sessions (
  id TEXT PRIMARY KEY,
  environment TEXT NOT NULL,
  hardware TEXT NOT NULL,
  status TEXT NOT NULL,
  reason TEXT,
  requested_at INTEGER NOT NULL,
  ended_at INTEGER,
  client_told INTEGER NOT NULL DEFAULT 0,
  user_id TEXT
);
CREATE INDEX IF NOT EXISTS support_sessions_untold ON support_sessions(environment, hardware) WHERE client_told = 0;
`;

/** Ended sessions are kept this long, for clients coming back and for late ends of them... */
export const endedSessionRetentionMs = 24 * 60 * 60 * 1000;
/** ...and at most this many, the newest, however many requests a flood makes. */
export const endedSessionsKept = 1000;

/** A client installation: the environment it is signed in to and its installation id. */
export interface Installation {
  environment: string;
  hardware: string;
}

export interface EndedSession {
  sessionId: string;
  reason: string;
}

export class SessionRecords {
  constructor(private readonly db: Db) {
    db.exec(schema);
    const columns = db.prepare("SELECT name FROM pragma_table_info('support_sessions')").pluck().all();
    if (!columns.includes("user_id")) db.exec("ALTER TABLE support_sessions ADD COLUMN user_id TEXT");
  }

  /** At start: nothing survived the last run, so every open session ended with it. */
  endLeftovers(now: number): void {
    this.db
      .prepare(
        "UPDATE support_sessions SET status = 'ended', reason = 'server-restarted', ended_at = ?, client_told = 0 WHERE status <> 'ended'",
      )
      .run(now);
    this.prune(now);
  }

  opened(id: string, installation: Installation, userId: string | null, now: number): void {
    this.db
      .prepare(
        "INSERT INTO support_sessions (id, environment, hardware, user_id, status, requested_at) VALUES (?, ?, ?, ?, 'pending', ?)",
      )
      .run(id, installation.environment, installation.hardware, userId, now);
  }

  accepted(id: string): void {
    this.db.prepare("UPDATE support_sessions SET status = 'accepted' WHERE id = ?").run(id);
  }

  ended(id: string, reason: string, clientTold: boolean, now: number): void {
    this.db
      .prepare(
        "UPDATE support_sessions SET status = 'ended', reason = ?, ended_at = ?, client_told = ? WHERE id = ?",
      )
      .run(reason, now, clientTold ? 1 : 0, id);
    this.prune(now);
  }

  private prune(now: number): void {
    this.db
      .prepare(
        `DELETE FROM support_sessions WHERE status = 'ended' AND (ended_at < ? OR id NOT IN (
           SELECT id FROM support_sessions WHERE status = 'ended' ORDER BY ended_at DESC, rowid DESC LIMIT ?))`,
      )
      .run(now - endedSessionRetentionMs, endedSessionsKept);
  }

  /** Whether `id` is a session that is over; with an installation, only one of that installation's. */
  isEnded(id: string, installation?: Installation): boolean {
    const row = this.db
      .prepare("SELECT environment, hardware FROM support_sessions WHERE id = ? AND status = 'ended'")
      .get(id) as { environment: string; hardware: string } | undefined;
    if (!row || !installation) return row !== undefined;
    return row.environment === installation.environment && row.hardware === installation.hardware;
  }

  /**
   * The ended sessions that this installation's client, with the same proven user (or none,
   * as then), has not heard of yet; they count as told from now on.
   */
  takeUntold({ environment, hardware }: Installation, userId: string | null): EndedSession[] {
    const untold =
      "environment = ? AND hardware = ? AND user_id IS ? AND client_told = 0 AND status = 'ended'";
    return this.db.transaction(() => {
      const rows = this.db
        .prepare(`SELECT id, reason FROM support_sessions WHERE ${untold} ORDER BY requested_at`)
        .all(environment, hardware, userId) as { id: string; reason: string | null }[];
      this.db
        .prepare(`UPDATE support_sessions SET client_told = 1 WHERE ${untold}`)
        .run(environment, hardware, userId);
      return rows.map((row) => ({ sessionId: row.id, reason: row.reason ?? "ended" }));
    })();
  }
}
