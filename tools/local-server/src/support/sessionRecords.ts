import type { Db } from "../database.ts";

// Sessions outlive a dropped connection or a server restart only as a record, so that a
// client that comes back learns its session is over even though no socket could tell it.
const schema = `
CREATE TABLE IF NOT EXISTS support_sessions (
  id TEXT PRIMARY KEY,
  environment TEXT NOT NULL,
  hardware TEXT NOT NULL,
  status TEXT NOT NULL,
  reason TEXT,
  requested_at INTEGER NOT NULL,
  ended_at INTEGER,
  client_told INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS support_sessions_untold ON support_sessions(environment, hardware) WHERE client_told = 0;
`;

export interface EndedSession {
  sessionId: string;
  reason: string;
}

export class SessionRecords {
  constructor(private readonly db: Db) {
    db.exec(schema);
  }

  /** At start: nothing survived the last run, so every open session ended with it. */
  endLeftovers(now: number): void {
    this.db
      .prepare(
        "UPDATE support_sessions SET status = 'ended', reason = 'server-restarted', ended_at = ?, client_told = 0 WHERE status <> 'ended'",
      )
      .run(now);
  }

  opened(id: string, environment: string, hardware: string, now: number): void {
    this.db
      .prepare(
        "INSERT INTO support_sessions (id, environment, hardware, status, requested_at) VALUES (?, ?, ?, 'pending', ?)",
      )
      .run(id, environment, hardware, now);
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
  }

  /** Whether `id` is a session that is over; with an installation, only one of that installation's. */
  isEnded(id: string, installation?: { environment: string; hardware: string }): boolean {
    const row = this.db
      .prepare("SELECT environment, hardware FROM support_sessions WHERE id = ? AND status = 'ended'")
      .get(id) as { environment: string; hardware: string } | undefined;
    if (!row || !installation) return row !== undefined;
    return row.environment === installation.environment && row.hardware === installation.hardware;
  }

  /** The ended sessions this installation has not heard of yet; they count as told from now on. */
  takeUntold(environment: string, hardware: string): EndedSession[] {
    return this.db.transaction(() => {
      const rows = this.db
        .prepare(
          "SELECT id, reason FROM support_sessions WHERE environment = ? AND hardware = ? AND client_told = 0 AND status = 'ended' ORDER BY requested_at",
        )
        .all(environment, hardware) as { id: string; reason: string | null }[];
      this.db
        .prepare(
          "UPDATE support_sessions SET client_told = 1 WHERE environment = ? AND hardware = ? AND client_told = 0 AND status = 'ended'",
        )
        .run(environment, hardware);
      return rows.map((row) => ({ sessionId: row.id, reason: row.reason ?? "ended" }));
    })();
  }
}
