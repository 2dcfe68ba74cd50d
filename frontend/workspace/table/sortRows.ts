import { valueAtPath } from "../records/recordPaths";

export type SortDir = "asc" | "desc";

export interface SortState {
  key: string;
  dir: SortDir;
}

// A text that begins with a calendar date, e.g. "2025-12-31", "2026-01-05T09:00" or
// "2026-01-05T09:00:00Z": the date, an optional time and an optional zone.
const leadingDate =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}:?\d{2})?)?/;

/**
 * The moment a date text stands for, by one rule for every form: a text that names its
 * zone is that instant; one that names none (a bare date, or a date and time) is that
 * wall time on the user's clock, a bare date its midnight. (Read the standard way a bare
 * date is UTC midnight but a date and time local, which orders a mixed column against
 * the calendar.)
 */
function dateOf(text: string): number | undefined {
  const match = leadingDate.exec(text);
  if (!match) return undefined;
  const [, year, month, day, hour = "0", minute = "0", second = "0", fraction = "0", zone] = match;
  if (zone !== undefined) {
    const time = Date.parse(match[0]);
    if (!Number.isNaN(time)) return time;
  }
  const milliseconds = Math.round(Number(`0.${fraction}`) * 1000);
  return new Date(
    Number(year),
    Number(month) - 1,
    Number(day),
    Number(hour),
    Number(minute),
    Number(second),
    milliseconds,
  ).getTime();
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

/** What a row sorts by in a column: by default its value at the column's key (a dotted path). */
export type SortValue<T> = (row: T, key: string) => unknown;

const valueAtKey = <T>(row: T, key: string) => valueAtPath(row, key);

/** A sorted copy; the input keeps its order. */
export function sortRows<T>(
  rows: readonly T[],
  sort: SortState | null,
  sortValue: SortValue<T> = valueAtKey,
): T[] {
  if (!sort) return [...rows];
  const sign = sort.dir === "asc" ? 1 : -1;
  return [...rows].sort((a, b) => sign * compareValues(sortValue(a, sort.key), sortValue(b, sort.key)));
}

/** A header press: a new column sorts ascending, ascending turns descending, descending clears. */
export function nextSort(current: SortState | null, key: string): SortState | null {
  if (!current || current.key !== key) return { key, dir: "asc" };
  return current.dir === "asc" ? { key, dir: "desc" } : null;
}
