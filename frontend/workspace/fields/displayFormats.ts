import { tz } from "@date-fns/tz";
import { differenceInCalendarDays, format, isValid, parseISO } from "date-fns";

// The shared display formats of dates, times, money and durations. Every function takes
// the moment it counts from and, for calendar rules, the zone whose calendar counts
// (the user's own when none is given), so that the same input always reads the same.

export interface ClockOptions {
  /** The moment to count from; the current time when absent. */
  now?: Date;
  /** An IANA zone whose calendar and clock apply; the user's own when absent. */
  zone?: string;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const EMPTY = "—";

/** The instant a value names (an ISO text, a `Date` or milliseconds), or undefined. */
export function toInstant(value: unknown): Date | undefined {
  let date: Date | undefined;
  if (value instanceof Date) date = value;
  else if (typeof value === "string" && value.trim() !== "") date = parseISO(value.trim());
  else if (typeof value === "number") date = new Date(value);
  return date && isValid(date) ? date : undefined;
}

const zoneContext = (zone: string | undefined) => (zone ? { in: tz(zone) } : {});
const nowOf = (options: ClockOptions) => options.now ?? new Date();

/** "Today", "Tomorrow", "Yesterday", a weekday 2 to 6 days ahead, else "Mar 3rd"; counted in calendar days. */
export function relativeDay(value: unknown, options: ClockOptions = {}): string {
  const date = toInstant(value);
  if (!date) return "";
  const context = zoneContext(options.zone);
  const days = differenceInCalendarDays(date, nowOf(options), context);
  if (days === 0) return "Today";
  if (days === 1) return "Tomorrow";
  if (days === -1) return "Yesterday";
  if (days >= 2 && days <= 6) return format(date, "EEE", context);
  return format(date, "MMM do", context);
}

// Building a formatter costs far more than using one, and long tables format a time per row.
const clockFormats = new Map<string, Intl.DateTimeFormat>();

function clockFormat(locale: string | undefined, zone: string | undefined): Intl.DateTimeFormat {
  const key = `${locale ?? ""}|${zone ?? ""}`;
  let formatter = clockFormats.get(key);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(locale, { hour: "2-digit", minute: "2-digit", timeZone: zone });
    clockFormats.set(key, formatter);
  }
  return formatter;
}

/** Hours and minutes, two digits each, as the locale writes a time. */
export function timeOfDay(value: unknown, options: { zone?: string; locale?: string } = {}): string {
  const date = toInstant(value);
  return date ? clockFormat(options.locale, options.zone).format(date) : "";
}

/** Short month and day: "Mar 7". */
export function shortDate(value: unknown, options: { zone?: string } = {}): string {
  const date = toInstant(value);
  return date ? format(date, "MMM d", zoneContext(options.zone)) : "";
}

/** "03/07/2026"; a text that is not a date stays as it is; nothing is "—". */
export function longDate(value: unknown, options: { zone?: string } = {}): string {
  if (value === null || value === undefined || value === "") return EMPTY;
  const date = toInstant(value);
  return date ? format(date, "MM/dd/yyyy", zoneContext(options.zone)) : String(value);
}

/** The number a value holds: a finite number, or a text that is one. */
export function toNumber(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isFinite(value) ? value : undefined;
  if (typeof value !== "string" || value.trim() === "") return undefined;
  const number = Number(value);
  return Number.isFinite(number) ? number : undefined;
}

/** A number in en-US digit grouping with exactly `digits` decimals. */
export function groupedNumber(value: number, digits: number): string {
  return value.toLocaleString("en-US", { minimumFractionDigits: digits, maximumFractionDigits: digits });
}

/** "$1,234.50"; anything that is not a number is "—". */
export function money(value: unknown): string {
  const number = toNumber(value);
  return number === undefined ? EMPTY : `$${groupedNumber(number, 2)}`;
}

/** Whole days since the instant: "Today" for none (or a future instant), else "12d". */
export function ageInDays(value: unknown, options: ClockOptions = {}): string {
  const date = toInstant(value);
  if (!date) return "";
  const days = Math.floor((nowOf(options).getTime() - date.getTime()) / DAY);
  return days <= 0 ? "Today" : `${days}d`;
}

/** "now", "5m", "3h", "2d" since the instant; a future or invalid instant is "". */
export function timeAgo(value: unknown, options: ClockOptions = {}): string {
  const date = toInstant(value);
  if (!date) return "";
  const past = nowOf(options).getTime() - date.getTime();
  if (past < 0) return "";
  if (past < MINUTE) return "now";
  if (past < HOUR) return `${Math.floor(past / MINUTE)}m`;
  if (past < DAY) return `${Math.floor(past / HOUR)}h`;
  return `${Math.floor(past / DAY)}d`;
}

/** "45m", "2.5h", "3d" until the instant, with "-" in front once it has passed. */
export function timeUntil(value: unknown, options: ClockOptions = {}): string {
  const date = toInstant(value);
  if (!date) return "";
  const left = date.getTime() - nowOf(options).getTime();
  const sign = left < 0 ? "-" : "";
  const span = Math.abs(left);
  if (span < HOUR) return `${sign}${Math.floor(span / MINUTE)}m`;
  // Hours are cut, not rounded, to one decimal; String drops a trailing ".0".
  if (span < DAY) return `${sign}${String(Math.trunc((span / HOUR) * 10) / 10)}h`;
  return `${sign}${Math.floor(span / DAY)}d`;
}

/** How long since the instant: "Now", "1 min", "12 mins", "2.5 hours", "3.0 days". */
export function elapsed(value: unknown, options: ClockOptions = {}): string {
  const date = toInstant(value);
  if (!date) return "";
  const span = nowOf(options).getTime() - date.getTime();
  if (span < MINUTE) return "Now";
  if (span < HOUR) {
    const minutes = Math.floor(span / MINUTE);
    return minutes === 1 ? "1 min" : `${minutes} mins`;
  }
  if (span < DAY) return `${(span / HOUR).toFixed(1)} hours`;
  return `${(span / DAY).toFixed(1)} days`;
}

/** The instant has passed. */
export function isOverdue(value: unknown, options: ClockOptions = {}): boolean {
  const date = toInstant(value);
  return date !== undefined && date.getTime() < nowOf(options).getTime();
}

/** The instant lies within the next 30 minutes. */
export function isSoon(value: unknown, options: ClockOptions = {}): boolean {
  const date = toInstant(value);
  if (!date) return false;
  const left = date.getTime() - nowOf(options).getTime();
  return left >= 0 && left <= 30 * MINUTE;
}
