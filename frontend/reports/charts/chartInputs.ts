// Chart inputs arrive as plain JSON from the server (report chart blocks), so every
// helper here accepts `unknown` and falls back to the documented defaults.

export type ChartRecord = Record<string, unknown>;

function isRecord(value: unknown): value is ChartRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The records of a `data` input; anything but a list counts as empty. */
export function chartRecords(data: unknown): ChartRecord[] {
  return Array.isArray(data) ? data.filter(isRecord) : [];
}

/** The category label of a record as the axis shows it. */
export function categoryLabel(record: ChartRecord): string {
  const label = record.label;
  return typeof label === "string" || typeof label === "number" ? String(label) : "";
}

/** A number for finite numbers and numeric text, else null. */
export function finiteNumber(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value === "string" && value.trim() !== "") {
    const parsed = Number(value);
    return Number.isFinite(parsed) ? parsed : null;
  }
  return null;
}

/** A reference line's value: only a real, finite number counts. */
export function targetNumber(target: unknown): number | null {
  return typeof target === "number" && Number.isFinite(target) ? target : null;
}

/** A fixed value-axis domain when the input is a pair of numbers; null means automatic. */
export function domainPair(yDomain: unknown): [number, number] | null {
  if (!Array.isArray(yDomain) || yDomain.length !== 2) return null;
  const low = finiteNumber(yDomain[0]);
  const high = finiteNumber(yDomain[1]);
  return low === null || high === null ? null : [low, high];
}

/** Whole-number locale text for numbers, plain text for anything else. */
export function formatLocaleValue(value: unknown): string {
  return typeof value === "number" && Number.isFinite(value) ? value.toLocaleString() : String(value);
}
