import type { Rec } from "../../foundation/jsonRecord";
import type { TagTone } from "../ui/Tag";

// The rules of the modeling view: which items open where, and the colours and texts of
// their figures.

/** Kinds that open as a table in the centre column and do not drill down. */
export const CONTAINER_KINDS = new Set([
  "Table",
  "Dataset",
  "Spreadsheet",
  "DocumentSet",
  "EmailArchive",
  "FileCollection",
  "Archive",
]);
/** Kinds whose brief opens in the right column and whose children the tree shows. */
export const DETAIL_KINDS = new Set(["Group", "Source"]);

export const INTAKE_ID = "intake";

/** An entry of the Intake level: anything with a `status` field. */
export const isIntakeFile = (entry: Rec) => "status" in entry;

export const isContainer = (entry: Rec) => CONTAINER_KINDS.has(String(entry.loom_kind ?? ""));

export const itemTitle = (entry: Rec) => String(entry.loom_title ?? entry.zone_title ?? "");
export const itemCode = (entry: Rec) => String(entry.loom_code ?? entry.zone_code ?? "");

const numberOr = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

/** The readiness score of an item, 0 when it has none. */
export const readiness = (entry: Rec) => numberOr(entry.loom_readiness_score) ?? 0;

export function scoreTone(score: number): TagTone {
  if (score >= 75) return "green";
  if (score >= 50) return "yellow";
  return "red";
}

export function statusTone(status: string): TagTone {
  if (status === "Ready" || status === "Mapped") return "green";
  if (status === "NeedsReview") return "yellow";
  if (status === "Dropped" || status === "Failed" || status === "Archived") return "red";
  return "gray";
}

export function criticalityTone(level: string): TagTone | undefined {
  return ({ Low: "green", Medium: "yellow", High: "orange", Critical: "red" } as const)[
    level as "Low" | "Medium" | "High" | "Critical"
  ];
}

export function duplicateTone(level: string): TagTone {
  if (level === "None" || level === "Low") return "green";
  if (level === "Medium") return "yellow";
  if (level === "High") return "orange";
  if (level === "Critical") return "red";
  return "gray";
}

export function decisionTone(decision: string): TagTone | undefined {
  if (decision === "keep") return "green";
  if (decision.startsWith("keep")) return "yellow";
  if (decision === "split") return "orange";
  if (decision === "drop") return "red";
  if (decision === "merge") return "blue";
  if (decision === "rename" || decision === "normalize") return "purple";
  return undefined;
}

/** A count in the user's locale, "—" when it is not a number. */
export function countText(value: unknown): string {
  const number = numberOr(value);
  return number === undefined ? "—" : number.toLocaleString();
}

/** A figure with a unit after it; a missing figure still shows its unit: "—%". */
export function figureText(value: unknown, unit = ""): string {
  const number = numberOr(value);
  return `${number === undefined ? "—" : String(number)}${unit}`;
}

/** A file size: empty for none or 0; bytes under 1024, then KB, MB, GB with one decimal. */
export function fileSizeText(bytes: unknown): string {
  const size = numberOr(bytes);
  if (size === undefined || size <= 0) return "";
  if (size < 1024) return `${size} B`;
  const units = ["KB", "MB", "GB"];
  let value = size / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value.toFixed(1)} ${units[unit]}`;
}

/** A record inside an item (`loom_record_quality` and the like), empty when absent. */
export const group = (item: Rec | null | undefined, key: string): Rec => {
  const value = item?.[key];
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Rec) : {};
};
