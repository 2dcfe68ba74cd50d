import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import type { LockEntry } from "../config/configTypes";
import { isOverdue, isSoon, timeAgo, timeUntil, toInstant } from "../fields/displayFormats";

export interface FooterMenuItem {
  key: string;
  label: string;
}

const PANEL_ITEMS: FooterMenuItem[] = [
  { key: "snapshots", label: "Snapshots" },
  { key: "graph", label: "Graph" },
  { key: "flags", label: "Flags" },
  { key: "links", label: "Share" },
];

/** The footer menu: the panels, then "Lock" when nobody holds the lock, "Unlock" when the user does. */
export function footerMenuItems(lock: LockEntry | undefined, currentUserId: string | null): FooterMenuItem[] {
  if (!lock) return [...PANEL_ITEMS, { key: "lock", label: "Lock" }];
  if (lock.user_id === currentUserId) return [...PANEL_ITEMS, { key: "unlock", label: "Unlock" }];
  return PANEL_ITEMS;
}

const NOTE_PREVIEW_LENGTH = 15;

/** The last note on the notes button: "AQ 5m:" (faded), then its text cut to 15 characters and "…". */
export function notePreview(note: Rec, now: Date): { head: string; text: string } {
  const author = isRecord(note.created_by) ? firstText(note.created_by.user_code) : undefined;
  // Counted by characters, so a cut never splits an emoji's surrogate pair.
  const characters = Array.from(String(note.dialogue_html ?? ""));
  const cut = characters.length > NOTE_PREVIEW_LENGTH;
  return {
    head: `${author ?? "?"} ${timeAgo(note.created_date, { now })}:`,
    text: cut ? `${characters.slice(0, NOTE_PREVIEW_LENGTH).join("")}…` : characters.join(""),
  };
}

/** How the task button looks: dark while its panel is open, then by the date; faded without one. */
export type TaskTone = "open" | "overdue" | "soon" | "set" | "faded";

/** The task button: the assignee's code and the time until the next reminder, or "add task". */
export function taskButton(
  reminder: Rec | undefined,
  open: boolean,
  now: Date,
): { text: string; tone: TaskTone } {
  const date = toInstant(reminder?.date);
  const assigned = isRecord(reminder?.assignedUser) ? firstText(reminder.assignedUser.user_code) : undefined;
  const text = date ? [assigned, timeUntil(date, { now })].filter(Boolean).join(": ") : "add task";
  let tone: TaskTone = "faded";
  if (open) tone = "open";
  else if (isOverdue(date, { now })) tone = "overdue";
  else if (isSoon(date, { now })) tone = "soon";
  else if (date) tone = "set";
  return { text, tone };
}
