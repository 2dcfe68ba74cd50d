import type { Rec } from "../../foundation/jsonRecord";

/** A field's section definition from the record's schema: `section_key` and the keys each widget names. */
export type FieldSection = Rec & { section_key: string };

/** What every field widget takes: its section, the value at its key, the change callback, the whole record and the box's read-only flag. */
export interface FieldWidgetProps {
  section: FieldSection;
  value: unknown;
  onChange: (key: string, value: unknown) => void;
  record: Rec;
  readOnly: boolean;
}

export function sectionText(section: Rec, key: string): string | undefined {
  const value = section[key];
  return typeof value === "string" && value !== "" ? value : undefined;
}

export function sectionNumber(section: Rec, key: string): number | undefined {
  const value = section[key];
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** A value as text; none is "". */
export function valueText(value: unknown): string {
  return value === null || value === undefined ? "" : String(value);
}

/** A widget edits only when neither the box nor the section is read-only. */
export function isReadOnly({ section, readOnly }: Pick<FieldWidgetProps, "section" | "readOnly">): boolean {
  return readOnly || section.section_readonly === true;
}

/** How a field is named to assistive technology (and tests): its label, else its key. */
export function fieldName(section: FieldSection): string {
  return sectionText(section, "section_label") ?? section.section_key;
}

/** Where a pop-up opens: "bottom-left" unless the layout starts with "top" or ends with "right". */
export function popupClass(layout: unknown): string {
  const text = typeof layout === "string" ? layout : "";
  return [
    "sw-popup",
    text.startsWith("top") ? "sw-popup--up" : "",
    text.endsWith("right") ? "sw-popup--right" : "",
  ]
    .filter(Boolean)
    .join(" ");
}

/** A record's text shown for it: its display field, else its title. */
export function recordText(record: unknown, displayKey = "document_title"): string {
  if (typeof record !== "object" || record === null) return "";
  const fields = record as Rec;
  for (const key of [displayKey, "document_title"]) {
    const value = fields[key];
    if (typeof value === "string" && value !== "") return value;
    if (typeof value === "number") return String(value);
  }
  return "";
}
