import { decoyPasswordHash, hashPassword, verifyPassword } from "../auth/passwords.ts";
import { signInKeys, throttledReason } from "../auth/signInThrottle.ts";
import { hashToken } from "../auth/tokens.ts";
import { badRequest, HttpError, unauthorized } from "../http/errors.ts";
import { requireId, requireString } from "../http/fields.ts";
import type { Services } from "../services.ts";

export const minimumPasswordLength = 8;

export function registerAuthRoutes({ api, db, sessions, live, signIns }: Services): void {
  api.open("auth", async (body, request) => {
    const email = requireString(body, "email");
    const password = requireString(body, "password");
    const keys = signInKeys(request.ip, "user", email.trim().toLowerCase());
    const wait = signIns.attempt(keys);
    if (wait > 0) {
      const reason = throttledReason(wait);
      throw new HttpError(429, reason.charAt(0).toUpperCase() + reason.slice(1));
    }
    const user = db.prepare("SELECT id, password_hash FROM users WHERE email = ?").get(email.trim()) as
      | { id: string; password_hash: string | null }
      | undefined;
    const valid = await verifyPassword(password, user?.password_hash ?? (await decoyPasswordHash()));
    if (!user?.password_hash || !valid) {
      signIns.failed(keys);
      throw unauthorized("Invalid email or password");
    }
    signIns.succeeded(keys);
    return { accessToken: sessions.open(user.id) };
  });

  // Which account a set-password token invites, so the form can say whose password it
  // sets before anyone types one. Reading does not spend the token.
  api.open("welcomeAccount", (body) => {
    const token = requireId(body, "token");
    const found = db
      .prepare(
        `SELECT users.email, users.full_name FROM welcome_tokens JOIN users ON users.id = welcome_tokens.user_id
         WHERE welcome_tokens.token_hash = ? AND welcome_tokens.expires_at > ?`,
      )
      .get(hashToken(token), Date.now()) as { email: string; full_name: string } | undefined;
    if (!found) throw unauthorized("This set-password token is invalid or has expired");
    return { email: found.email, name: found.full_name };
  });

  api.open("welcome", async (body) => {
    const token = requireId(body, "token");
    const password = requireString(body, "pw");
    if (password.length < minimumPasswordLength) {
      throw badRequest(`The password must have at least ${minimumPasswordLength} characters`);
    }
    const passwordHash = await hashPassword(password);
    const refused = unauthorized("This set-password token is invalid or has expired");
    const userId = db.transaction(() => {
      const found = db
        .prepare("DELETE FROM welcome_tokens WHERE token_hash = ? RETURNING user_id, expires_at")
        .get(hashToken(token)) as { user_id: string; expires_at: number } | undefined;
      if (!found || found.expires_at <= Date.now()) throw refused;
      db.prepare("UPDATE users SET password_hash = ? WHERE id = ?").run(passwordHash, found.user_id);
      return found.user_id;
    })();
    return { accessToken: sessions.open(userId) };
  });

  api.signedIn("logout", (_body, caller) => {
    sessions.close(caller.tokenHash);
    live.sessionEnded(caller.tokenHash);
    return {};
  });
}
