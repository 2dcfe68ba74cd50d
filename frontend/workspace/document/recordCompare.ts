import type { Rec } from "../../foundation/jsonRecord";

function hasOwnKey(value: object): boolean {
  for (const key in value) if (Object.hasOwn(value, key)) return true;
  return false;
}

/** Null or absent, an empty list or an object without keys (a date is never empty; an empty text is not). */
function isEmpty(value: unknown): boolean {
  if (value === null || value === undefined) return true;
  if (Array.isArray(value)) return value.length === 0;
  return typeof value === "object" && !(value instanceof Date) && !hasOwnKey(value);
}

/**
 * Whether two values differ, treating empty values alike and comparing lists and objects
 * entry by entry. It runs on every edit of a record, so it allocates nothing.
 */
export function valuesDiffer(a: unknown, b: unknown): boolean {
  if (a === b) return false;
  const emptyA = isEmpty(a);
  const emptyB = isEmpty(b);
  if (emptyA || emptyB) return emptyA !== emptyB;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return true;
  if (a instanceof Date || b instanceof Date) {
    return !(a instanceof Date && b instanceof Date && a.getTime() === b.getTime());
  }
  if (Array.isArray(a) !== Array.isArray(b)) return true;
  if (Array.isArray(a) && Array.isArray(b)) {
    const length = Math.max(a.length, b.length);
    for (let index = 0; index < length; index += 1) if (valuesDiffer(a[index], b[index])) return true;
    return false;
  }
  return fieldsDiffer(a as Rec, b as Rec);
}

const isViewKey = (key: string) => key.startsWith("meta__");
const noKey = () => false;

/** Whether two records differ in a field that `skip` does not leave out. */
function fieldsDiffer(left: Rec, right: Rec, skip: (key: string) => boolean = noKey): boolean {
  for (const key in left) {
    if (Object.hasOwn(left, key) && !skip(key) && valuesDiffer(left[key], right[key])) return true;
  }
  for (const key in right) {
    if (Object.hasOwn(right, key) && !Object.hasOwn(left, key) && !skip(key) && !isEmpty(right[key]))
      return true;
  }
  return false;
}

/** The record without its view keys (`meta__…`), which are never saved and never count as edits. */
export function withoutViewKeys(record: Rec): Rec {
  return Object.fromEntries(Object.entries(record).filter(([key]) => !isViewKey(key)));
}

export function hasUnsavedChanges(data: Rec | undefined, baseline: Rec | undefined): boolean {
  if (!data || !baseline) return false;
  if (data.temp === true) return true;
  return fieldsDiffer(data, baseline, isViewKey);
}
