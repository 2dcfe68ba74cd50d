export type ListKind = "links" | "flags" | "reminders";

export interface CounterButton {
  kind: ListKind;
  label: string;
}

const shown = (count: number | null): count is number => typeof count === "number" && count > 0;

/** The counter buttons in their order (links, flags, reminders); a count of 0 or none has no button. */
export function counterButtons(counts: {
  linkCount: number | null;
  flagCount: number | null;
  reminderCount: number | null;
}): CounterButton[] {
  const buttons: CounterButton[] = [];
  if (shown(counts.linkCount)) buttons.push({ kind: "links", label: `S-${counts.linkCount}` });
  if (shown(counts.flagCount)) buttons.push({ kind: "flags", label: `F-${counts.flagCount}` });
  if (shown(counts.reminderCount)) buttons.push({ kind: "reminders", label: `R-${counts.reminderCount}` });
  return buttons;
}

/** Pressing a counter: its list opens, or closes when it is the open one; opening one closes any other. */
export const toggleList = (open: ListKind | null, pressed: ListKind): ListKind | null =>
  open === pressed ? null : pressed;
