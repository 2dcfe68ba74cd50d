import type { Rec } from "../../../foundation/jsonRecord";

export type ChangeMark = "added" | "removed" | "changed";

/** Change marks by key path (snapshot boxes only). */
export type ChangeMarks = Record<string, ChangeMark>;

const isMark = (value: unknown): value is ChangeMark =>
  value === "added" || value === "removed" || value === "changed";

/** The mark at exactly this path. */
export function exactMark(marks: ChangeMarks | undefined, path: string): ChangeMark | undefined {
  const mark = marks?.[path];
  return isMark(mark) ? mark : undefined;
}

/**
 * The mark of a section slot: the mark at exactly its key, else the strongest mark of the
 * paths inside it (`changed` over `added` over `removed`).
 */
export function markForKey(marks: ChangeMarks | undefined, key: string): ChangeMark | undefined {
  if (!marks) return undefined;
  const exact = exactMark(marks, key);
  if (exact) return exact;
  const prefix = `${key}.`;
  const inside = new Set(
    Object.entries(marks)
      .filter(([path, mark]) => path.startsWith(prefix) && isMark(mark))
      .map(([, mark]) => mark),
  );
  if (inside.has("changed")) return "changed";
  if (inside.has("added")) return "added";
  if (inside.has("removed")) return "removed";
  return undefined;
}

/** The path of a list row: the list key, then the row id in square brackets. */
export function rowPath(listKey: string, id: string | undefined): string {
  return `${listKey}[${id ?? ""}]`;
}

/** The style modifier of a mark, for the element it marks. */
export function markClass(block: string, mark: ChangeMark | undefined): string {
  return mark ? ` ${block}--${mark}` : "";
}

/** The list marks given to the view, by list key. */
export function listMark(summaries: Rec | undefined, key: unknown): ChangeMark | undefined {
  if (!summaries || typeof key !== "string") return undefined;
  const mark = summaries[key];
  return isMark(mark) ? mark : undefined;
}
