import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import {
  ageInDays,
  longDate,
  money,
  relativeDay,
  shortDate,
  timeOfDay,
  toInstant,
  toNumber,
} from "../../fields/displayFormats";
import { valueAtPath } from "../../records/recordPaths";

const isNone = (value: unknown) => value === undefined || value === null || value === "";
const text = (value: unknown) => (isNone(value) ? "" : String(value));

/** A fixed table's cell: its own value, else the record's value at its key formatted by its type. */
export function fixedCellText(cell: Rec, record: Rec): string {
  if (cell.value !== undefined) return text(cell.value);
  const value = typeof cell.key === "string" ? valueAtPath(record, cell.key) : undefined;
  if (isRecord(cell.show_if) && cell.show_if.truthy !== undefined && !value) return "";
  if (isNone(value)) return "";
  switch (cell.type) {
    case "money":
      return money(value);
    case "date":
      return shortDate(value);
    case "age":
      return ageInDays(value);
    default:
      return text(value);
  }
}

/** A column's width in pixels, from the first of its width keys that holds a number. */
export function columnWidth(column: Rec): number | undefined {
  for (const key of ["section_column_width", "column_width", "width"]) {
    const width = column[key];
    if (typeof width === "number" && width > 0) return width;
  }
  return undefined;
}

const two = (value: number) => String(value).padStart(2, "0");

/** The time from the row's start to its end (or now) as h:mm:ss; "—" without a start. */
export function liveDuration(row: Rec, now: number): string {
  const start = toInstant(row.time_in_date);
  if (!start) return "—";
  const end = toInstant(row.time_out_date)?.getTime() ?? now;
  const seconds = Math.max(0, Math.floor((end - start.getTime()) / 1000));
  return `${Math.floor(seconds / 3600)}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
}

/** Whether a row is running: it has a start and no end, so its duration keeps growing. */
export const isRunning = (row: Rec) => toInstant(row.time_in_date) !== undefined && isNone(row.time_out_date);

/** "S" for shipping, "B" for billing, else the first letter upper-cased. */
export function purposeShort(value: unknown): string {
  const purpose = text(value);
  if (purpose.toLowerCase() === "shipping") return "S";
  if (purpose.toLowerCase() === "billing") return "B";
  return purpose.charAt(0).toUpperCase();
}

/**
 * The map search page for a location row: the coordinates of `location_loc` (stored as
 * longitude, latitude), else the address; undefined when the row has neither.
 */
export function mapsSearchUrl(row: Rec): string | undefined {
  const location = isRecord(row.location_loc) ? row.location_loc : undefined;
  const coordinates = location?.coordinates;
  let query: string | undefined;
  if (Array.isArray(coordinates) && coordinates.length >= 2) {
    const [longitude, latitude] = coordinates.map(toNumber);
    if (longitude !== undefined && latitude !== undefined) query = `${latitude},${longitude}`;
  }
  if (query === undefined) {
    const address = [
      "location_street",
      "location_street_2",
      "location_city",
      "location_state",
      "location_zipcode",
    ]
      .map((key) => text(row[key]).trim())
      .filter(Boolean)
      .join(", ");
    if (address === "") return undefined;
    query = address;
  }
  return `https://www.google.com/maps/search/?api=1&query=${encodeURIComponent(query)}`;
}

/** A list table's cell as text, for the cell types that are text. */
export function listCellText(type: unknown, value: unknown, entityMap: Record<string, string>): string {
  switch (type) {
    case "entity_map":
      return (typeof value === "string" ? entityMap[value] : undefined) ?? (text(value) || "—");
    case "date_short":
      return isNone(value) ? "—" : shortDate(value);
    case "location_purpose_short":
      return purposeShort(value);
    default:
      return text(value) || "—";
  }
}

/** The relative day and the time of day of an instant, for `datetime` cells. */
export function dateTimeParts(value: unknown): { day: string; time: string } | undefined {
  if (!toInstant(value)) return undefined;
  return { day: relativeDay(value), time: timeOfDay(value) };
}

const RECORD_TEXT_KEYS = ["item_memo", "company_name", "user_full_name", "document_title", "document_number"];

/** What a read-only card cell shows for its value. */
export function cardCellText(section: Rec, row: Rec): string {
  let value = typeof section.section_key === "string" ? valueAtPath(row, section.section_key) : undefined;
  if (isNone(value) && typeof section.section_fallback_key === "string") {
    value = valueAtPath(row, section.section_fallback_key);
  }
  if (isNone(value)) return "—";
  if (section.section_type === "money_fragment") return money(value);
  if (section.section_type === "date_fragment") return longDate(value);
  if (isRecord(value)) {
    const keys =
      typeof section.section_display_key === "string"
        ? [section.section_display_key, ...RECORD_TEXT_KEYS]
        : RECORD_TEXT_KEYS;
    for (const key of keys) if (!isNone(value[key])) return text(value[key]);
    return "—";
  }
  if (Array.isArray(value))
    return (
      value
        .map((entry) => (isRecord(entry) ? "" : text(entry)))
        .filter(Boolean)
        .join(", ") || "—"
    );
  return text(value);
}

function operand(spec: unknown, row: Rec, withFallbackKey: boolean): number {
  if (!isRecord(spec)) return 0;
  const candidates = [
    typeof spec.key === "string" ? valueAtPath(row, spec.key) : undefined,
    withFallbackKey && typeof spec.fallback_key === "string"
      ? valueAtPath(row, spec.fallback_key)
      : undefined,
    spec.fallback_value,
  ];
  for (const candidate of candidates) {
    const number = isNone(candidate) ? undefined : toNumber(candidate);
    if (number !== undefined) return number;
  }
  return 0;
}

/** A `compute` cell: a × b or a + b of the row's values (0 for other operators), as money. */
export function computedCell(section: Rec, row: Rec): string {
  const compute = isRecord(section.section_compute) ? section.section_compute : {};
  const a = operand(compute.a, row, true);
  const b = operand(compute.b, row, false);
  const result = compute.op === "mul" ? a * b : compute.op === "add" ? a + b : 0;
  return money(result);
}
