import { conflict } from "../http/errors.ts";
import { requireId, requireObject } from "../http/fields.ts";
import type { Services } from "../services.ts";

// What an administrator may push to a user's windows.
const instructionLabels = new Set(["forceOpenDoc", "executeFunction", "goOffline"]);

export function registerUserListRoutes({ api, lists, live }: Services): void {
  api.signedIn("linksFetch", (_body, { user }) => ({ hits: lists.links(user.id) }));

  api.signedIn("linkSeen", (body, { user }) => {
    const linkCount = lists.linkSeen(user.id, requireId(body, "link_id"));
    // The user's other windows follow.
    live.userUpdate(user.id, { label: "linkCount", count: linkCount });
    return { linkCount };
  });

  api.signedIn("remindersFetchAll", (_body, { user, rights }) => ({
    hits: lists.reminderList(user.id, rights),
  }));

  api.signedIn("flagsFetch", (_body, { rights }) => ({ hits: lists.flags(rights) }));

  // An administrator's instruction to every window of one user.
  api.signedIn("liveInstruction", (body, { rights }) => {
    if (!rights.administrator) throw conflict("Only an administrator can send instructions");
    const action = requireObject(body, "action");
    if (typeof action.label !== "string" || !instructionLabels.has(action.label)) {
      throw conflict(`Unknown instruction "${String(action.label)}"`);
    }
    live.userUpdate(requireId(body, "user_id"), action);
    return {};
  });
}
