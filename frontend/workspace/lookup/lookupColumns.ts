import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { valueAtPath } from "../records/recordPaths";

/** A list column as the server defines it, with each key read from whichever of its two names is present. */
export interface LookupColumnDef {
  key: string;
  label: string;
  type: string;
  /** Pixels; also the widest a text cell grows. */
  width: number | undefined;
  hideWidth: number | undefined;
  objectKey: string | undefined;
  fractionDigits: number | undefined;
  tagColors: Record<string, string>;
}

const first = (def: Rec, ...keys: string[]) =>
  keys.map((key) => def[key]).find((value) => value !== undefined);
const numberOr = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

export function readColumn(def: Rec): LookupColumnDef {
  // A `tile_table_label` wins even when it is empty.
  const label = "tile_table_label" in def ? def.tile_table_label : def.table_column_label;
  return {
    key: String(first(def, "table_column_key", "tile_table_key") ?? ""),
    label: typeof label === "string" ? label : "",
    type: String(first(def, "table_column_type", "tile_table_type") ?? "text"),
    width: numberOr(def.table_column_width),
    hideWidth: numberOr(def.tile_table_hide_width),
    objectKey: typeof def.tile_table_object_key === "string" ? def.tile_table_object_key : undefined,
    fractionDigits: numberOr(first(def, "tile_table_fraction_digits", "table_column_fraction_digits")),
    tagColors: isRecord(def.tile_table_tag_colors)
      ? (def.tile_table_tag_colors as Record<string, string>)
      : {},
  };
}

/** Columns shown at a list width: one with a hide width only while the list is at least that wide (all before it is measured). */
export function visibleColumns(columns: LookupColumnDef[], listWidth: number | null): LookupColumnDef[] {
  if (listWidth === null) return columns;
  return columns.filter((column) => column.hideWidth === undefined || listWidth >= column.hideWidth);
}

export const ICON_TYPES = new Set(["icon_lock", "icon_flag"]);

/** A `next_contact` column is a narrow clock mark in a list under 450 pixels, else a wider date. */
export const narrowNextContact = (listWidth: number | null) =>
  listWidth !== null && listWidth >= 1 && listWidth <= 449;

/** A hit's value for a column: "$" keys are dotted paths, then the object key of a record value. */
export function columnValue(hit: Rec, column: LookupColumnDef): unknown {
  const value = column.key.startsWith("$") ? valueAtPath(hit, column.key.slice(1)) : hit[column.key];
  if (column.objectKey && isRecord(value)) return value[column.objectKey];
  return value;
}

/** The live flagged map decides for the ids it holds; for any other row its own field does. */
export function isFlagged(hit: Rec, column: LookupColumnDef, flaggedDocs: Record<string, true>): boolean {
  if (flaggedDocs[String(hit._id)]) return true;
  return Boolean(hit[column.key]);
}
