import type { Catalog, JsonObject } from "../catalog.ts";
import type { LiveHub } from "../live/hub.ts";
import { rightsFor } from "../rights.ts";
import type { UserLists } from "./userLists.ts";

const reminderKeys = ["document_next_reminder_date", "document_next_reminder_staff"];

/** After a save: the shared flag counter when a flag changed, each connected user's reminders when a reminder did. */
export function pushCountersAfterSave(
  live: LiveHub,
  lists: UserLists,
  catalog: Catalog,
  patch: JsonObject,
): void {
  if ("document_flagged" in patch) live.allUpdate("flagCount", lists.flagCount());
  if (!reminderKeys.some((key) => key in patch)) return;
  for (const user of live.connected()) {
    const count = lists.reminderCount(user.id, rightsFor(catalog, user.role));
    live.userUpdate(user.id, { label: "reminderCount", count });
  }
}
