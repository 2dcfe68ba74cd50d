import { valueAtPath } from "../records/recordPaths";

export type SortDir = "asc" | "desc";

export interface SortState {
  key: string;
  dir: SortDir;
}

// A text that begins with a calendar date, e.g. "2025-12-31" or "2026-01-05T09:00:00Z".
const leadingDate = /^(\d{4})-(\d{2})-(\d{2})/;

function dateOf(text: string): number | undefined {
  const match = leadingDate.exec(text);
  if (!match) return undefined;
  const time = Date.parse(text);
  return Number.isNaN(time) ? Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])) : time;
}

const textOf = (value: unknown) => (value === null || value === undefined ? "" : String(value));

/** Two numbers by value, two date texts by date, anything else by locale order of its text. */
export function compareValues(a: unknown, b: unknown): number {
  if (typeof a === "number" && typeof b === "number") return a - b;
  if (typeof a === "string" && typeof b === "string") {
    const da = dateOf(a);
    const db = dateOf(b);
    if (da !== undefined && db !== undefined) return da - db;
  }
  return textOf(a).localeCompare(textOf(b));
}

/** A sorted copy; the input keeps its order. */
export function sortRows<T>(rows: readonly T[], sort: SortState | null): T[] {
  if (!sort) return [...rows];
  const sign = sort.dir === "asc" ? 1 : -1;
  return [...rows].sort((a, b) => sign * compareValues(valueAtPath(a, sort.key), valueAtPath(b, sort.key)));
}

/** A header press: a new column sorts ascending, ascending turns descending, descending clears. */
export function nextSort(current: SortState | null, key: string): SortState | null {
  if (!current || current.key !== key) return { key, dir: "asc" };
  return current.dir === "asc" ? { key, dir: "desc" } : null;
}
