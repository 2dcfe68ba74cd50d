// What one cell of an uploaded table holds, read from its text. The analysis tallies these
// per column and infers the column's type from the tally.

export type ValueKind = "empty" | "boolean" | "integer" | "decimal" | "date" | "text";

/** One letter per kind, for the compact row signatures of the table analysis. */
export const kindCode: Record<ValueKind, string> = {
  empty: "-",
  boolean: "b",
  integer: "i",
  decimal: "d",
  date: "t",
  text: "s",
};

// An optional sign and currency mark, then digits plainly or grouped by thousands with
// commas, then an optional fraction: "42", "-7", "$1,234.50", "1234.5".
const numberPattern = /^[-+]?\$?(?:\d{1,3}(?:,\d{3})+|\d+)(\.\d+)?$/;
// 2026-01-31, optionally followed by a time ("T09:30", " 09:30:00", "Z", "+02:00").
const isoDatePattern =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?$/;
// 1/31/2026 or 01/31/26: month first, as the spreadsheets of our customers write them.
const slashDatePattern = /^(\d{1,2})\/(\d{1,2})\/(\d{2}|\d{4})$/;
const booleanWords = new Set(["true", "false", "yes", "no"]);

function validDay(year: number, month: number, day: number): boolean {
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= new Date(Date.UTC(year, month, 0)).getUTCDate();
}

function isDate(text: string): boolean {
  const iso = isoDatePattern.exec(text);
  if (iso) return validDay(Number(iso[1]), Number(iso[2]), Number(iso[3]));
  const slash = slashDatePattern.exec(text);
  if (!slash) return false;
  const year = Number(slash[3]);
  return validDay(year < 100 ? 2000 + year : year, Number(slash[1]), Number(slash[2]));
}

/** The kind of a cell's text; surrounding blanks do not count. */
export function kindOfText(raw: string): ValueKind {
  const text = raw.trim();
  if (text === "") return "empty";
  const first = text.charCodeAt(0);
  // Only a digit, a sign or "$" can start a number or a date: most text is settled here.
  const numeric = (first >= 48 && first <= 57) || first === 45 || first === 43 || first === 36;
  if (numeric) {
    const number = numberPattern.exec(text);
    if (number) return number[1] === undefined ? "integer" : "decimal";
    if (isDate(text)) return "date";
    return "text";
  }
  return booleanWords.has(text.toLowerCase()) ? "boolean" : "text";
}

/** The kind of a value a spreadsheet cell holds (already typed by the spreadsheet). */
export function kindOfCell(value: unknown): ValueKind {
  if (value === null || value === undefined) return "empty";
  if (typeof value === "string") return kindOfText(value);
  if (typeof value === "number") return Number.isInteger(value) ? "integer" : "decimal";
  if (typeof value === "boolean") return "boolean";
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? "text" : "date";
  return "text";
}
