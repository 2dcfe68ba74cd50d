import type { Catalog, JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";

// Who of the staff is online (has a live workspace connection now) and what each did last:
// their newest save, or their newest sign-in when that came later.

interface StaffRow {
  id: string;
  full_name: string;
  last_save: number | null;
  last_save_entity: string | null;
  last_sign_in: number | null;
}

export function staffActivity(db: Db, catalog: Catalog, onlineIds: ReadonlySet<string>): JsonObject[] {
  const rows = db
    .prepare(
      `SELECT u.id, u.full_name,
              (SELECT max(saved_at) FROM document_history WHERE saved_by = u.id) AS last_save,
              (SELECT d.entity FROM document_history h JOIN documents d ON d.id = h.document_id
                WHERE h.saved_by = u.id ORDER BY h.saved_at DESC LIMIT 1) AS last_save_entity,
              (SELECT max(created_at) FROM sessions WHERE user_id = u.id) AS last_sign_in
       FROM users u ORDER BY u.full_name`,
    )
    .all() as StaffRow[];
  const staff = rows.map((row) => {
    const saved = row.last_save ?? 0;
    const signedIn = row.last_sign_in ?? 0;
    const last = Math.max(saved, signedIn);
    const label = row.last_save_entity
      ? (catalog.entities.get(row.last_save_entity)?.label ?? row.last_save_entity)
      : "";
    return {
      _id: row.id,
      user_full_name: row.full_name,
      is_online: onlineIds.has(row.id),
      duration_last_action_os: last === 0 ? "" : saved >= signedIn ? `Saved ${label}` : "Signed in",
      duration_last_action_date: last === 0 ? null : new Date(last).toISOString(),
    };
  });
  return staff.sort((a, b) => Number(b.is_online) - Number(a.is_online));
}
