import type { TagTone } from "../ui/Tag";

/** One line of the intake list: a file of the batch being uploaded, or one the server holds. */
export interface IntakeRow {
  id: string;
  name: string;
  type: string;
  sizeBytes: number;
  status: string;
  progress: number | null;
  error: string | null;
  source: string;
  createdAt: string;
}

/** An intake record as the server lists it. */
export interface IntakeRecord {
  _id?: unknown;
  intake_name?: unknown;
  intake_type?: unknown;
  intake_size?: unknown;
  intake_status?: unknown;
  intake_source?: unknown;
  intake_date?: unknown;
}

/** Files of this size or larger go up in parts. */
export const MULTIPART_THRESHOLD = 64 * 1024 * 1024;
export const PART_SIZE = 16 * 1024 * 1024;

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** A stored file's row; `status` is what a missing status reads as. */
export function storedRow(record: IntakeRecord, missingStatus = "Uploaded"): IntakeRow {
  const date = typeof record.intake_date === "string" ? new Date(record.intake_date) : null;
  return {
    id: String(record._id ?? ""),
    name: text(record.intake_name),
    type: text(record.intake_type),
    sizeBytes: typeof record.intake_size === "number" ? record.intake_size : 0,
    status: text(record.intake_status) || missingStatus,
    progress: null,
    error: null,
    source: text(record.intake_source) || "DesktopApp",
    createdAt: date && !Number.isNaN(date.getTime()) ? date.toLocaleDateString() : "",
  };
}

let queued = 0;

/** A file of a new batch, waiting its turn. Ids stay unique for the life of the page. */
export function queuedRow(file: { name: string; size: number; type: string }): IntakeRow {
  return {
    id: `q${queued++}-${Date.now()}`,
    name: file.name,
    type: file.type,
    sizeBytes: file.size,
    status: "waiting",
    progress: null,
    error: null,
    source: "",
    createdAt: "",
  };
}

const statusTags: Record<string, [string, TagTone | undefined]> = {
  waiting: ["Waiting", "gray"],
  uploading: ["Uploading", "blue"],
  Uploading: ["Uploading", "blue"],
  uploaded: ["Uploaded", "green"],
  Uploaded: ["Uploaded", "green"],
  Ready: ["Ready", "green"],
  Processing: ["Processing", "blue"],
  failed: ["Failed", "red"],
  Failed: ["Failed", "red"],
  Deleted: ["Deleted", "red"],
};

/** The label and colour of a status wherever rows are shown. */
export function statusTag(status: string): { label: string; tone: TagTone | undefined } {
  const known = statusTags[status];
  return known ? { label: known[0], tone: known[1] } : { label: status || "—", tone: undefined };
}

const mediaTypes: Record<string, string> = {
  parquet: "application/vnd.apache.parquet",
  pdf: "application/pdf",
  csv: "text/csv",
  xlsx: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  xls: "application/vnd.ms-excel",
  zip: "application/zip",
  qbo: "application/vnd.intuit.qbo",
  qbw: "application/vnd.intuit.qbw",
  qbb: "application/vnd.intuit.qbb",
  mdb: "application/msaccess",
  accdb: "application/msaccess",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  txt: "text/plain",
  json: "application/json",
  xml: "application/xml",
  docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  doc: "application/msword",
};

/** The media type of a file name's extension (the text after the last dot, any case). */
export function mediaTypeOf(name: string): string {
  const dot = name.lastIndexOf(".");
  const extension = dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
  return Object.hasOwn(mediaTypes, extension)
    ? (mediaTypes[extension] as string)
    : "application/octet-stream";
}

/** The progress of a multipart upload while part `index` (from 0) is `partPercent` sent: never 100 before completion. */
export function multipartProgress(index: number, partPercent: number, parts: number): number {
  return Math.min(99, Math.max(0, Math.round(((index + partPercent / 100) / parts) * 100)));
}
