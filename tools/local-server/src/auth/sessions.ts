import type { Db } from "../database.ts";
import { hashToken, newToken } from "./tokens.ts";

export const sessionLifetimeMs = 7 * 24 * 60 * 60 * 1000;

export interface SessionUser {
  id: string;
  email: string;
  full_name: string;
  user_code: string;
  role: string;
}

export interface Session {
  tokenHash: string;
  user: SessionUser;
}

export type SessionCheck = { session: Session } | { refusal: string };

export class SessionStore {
  constructor(
    private readonly db: Db,
    private readonly now: () => number = Date.now,
  ) {}

  open(userId: string): string {
    const token = newToken();
    const created = this.now();
    this.db
      .prepare("INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)")
      .run(hashToken(token), userId, created, created + sessionLifetimeMs);
    return token;
  }

  check(token: string | undefined): SessionCheck {
    if (!token) return { refusal: "Missing access token" };
    const row = this.db
      .prepare(
        `SELECT s.token_hash, s.expires_at, u.id, u.email, u.full_name, u.user_code, u.role
         FROM sessions s JOIN users u ON u.id = s.user_id WHERE s.token_hash = ?`,
      )
      .get(hashToken(token)) as (SessionUser & { token_hash: string; expires_at: number }) | undefined;
    if (!row) return { refusal: "Invalid access token" };
    if (row.expires_at <= this.now()) return { refusal: "Session expired" };
    const { token_hash, expires_at: _expires, ...user } = row;
    return { session: { tokenHash: token_hash, user } };
  }

  close(tokenHash: string): void {
    this.db.prepare("DELETE FROM sessions WHERE token_hash = ?").run(tokenHash);
  }

  /** Drops the expired sessions and answers their token hashes. */
  purgeExpired(): string[] {
    return this.db
      .prepare("DELETE FROM sessions WHERE expires_at <= ? RETURNING token_hash")
      .pluck()
      .all(this.now()) as string[];
  }
}
