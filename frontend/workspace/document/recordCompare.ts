import { isRecord, type Rec } from "../records";

/** Null or absent, an empty list or an object without keys (a date is never empty; an empty text is not). */
function isEmpty(value: unknown): boolean {
  if (value === null || value === undefined) return true;
  if (Array.isArray(value)) return value.length === 0;
  return isRecord(value) && !(value instanceof Date) && Object.keys(value).length === 0;
}

/** Whether two values differ, treating empty values alike and comparing objects and lists key by key. */
export function valuesDiffer(a: unknown, b: unknown): boolean {
  if (a === b) return false;
  if (isEmpty(a) && isEmpty(b)) return false;
  if (isEmpty(a) !== isEmpty(b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return true;
  if (Array.isArray(a) !== Array.isArray(b)) return true;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const key of keys) if (valuesDiffer((a as Rec)[key], (b as Rec)[key])) return true;
  return false;
}

/** The record without its view keys (`meta__…`), which are never saved and never count as edits. */
export function withoutViewKeys(record: Rec): Rec {
  return Object.fromEntries(Object.entries(record).filter(([key]) => !key.startsWith("meta__")));
}

export function hasUnsavedChanges(data: Rec | undefined, baseline: Rec | undefined): boolean {
  if (!data || !baseline) return false;
  if (data.temp === true) return true;
  return valuesDiffer(withoutViewKeys(data), withoutViewKeys(baseline));
}
