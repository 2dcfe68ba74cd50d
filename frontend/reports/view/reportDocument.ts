import type { Rec } from "../../foundation/jsonRecord";

/** The working copy has changes to save: the report allows saving and the copies differ in content. */
export function isDirty(canSave: boolean, saved: Rec | null, working: Rec | null): boolean {
  return canSave && saved !== null && working !== null && JSON.stringify(saved) !== JSON.stringify(working);
}

/** The working copy with one field flipped to the opposite of its truthiness. */
export function toggledField(working: Rec, field: string): Rec {
  return { ...working, [field]: !working[field] };
}

export type SaveButtonState = "saving" | "unsaved" | "saved";

export function saveButtonState(saving: boolean, dirty: boolean): SaveButtonState {
  if (saving) return "saving";
  return dirty ? "unsaved" : "saved";
}

/**
 * The working copy after a save: the stored record, with the fields the user changed
 * while the save ran (they differ from what was sent) kept as the user left them, so a
 * click during a save is not lost; they stay unsaved.
 */
export function workingCopyAfterSave(stored: Rec, sent: Rec, current: Rec | null): Rec {
  const next = { ...stored };
  if (!current) return next;
  for (const key of new Set([...Object.keys(sent), ...Object.keys(current)])) {
    if (current[key] !== sent[key]) next[key] = current[key];
  }
  return next;
}
