import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { badRequest, conflict, notFound } from "../http/errors.ts";

// Raw data files handed to intake. Their bytes live under `<data>/intake/` with names of the
// server's own; a file still arriving is `<name>.partial` and only a finished one is renamed
// to its name, so a half file is never taken for a whole one. A multipart upload writes each
// part at its place in the partial file (parts of a fixed size, the last one the rest) and
// keeps a receipt per part; completing checks that every part arrived with its size.

/** The size of every part of a multipart upload but the last. */
export const intakePartSize = 16 * 1024 * 1024;

export type IntakeStatus = "Uploading" | "Uploaded" | "Processing" | "Ready" | "Failed";

interface IntakeRow {
  id: string;
  name: string;
  content_type: string;
  size: number;
  stored_name: string;
  status: IntakeStatus;
  source: string;
  created_date: string;
  upload_id: string | null;
}

export interface IntakeFile {
  id: string;
  name: string;
  contentType: string;
  size: number;
  storedName: string;
  status: IntakeStatus;
}

export interface PartReceipt extends JsonObject {
  part_number: number;
  etag: string;
}

const schema = `
CREATE TABLE IF NOT EXISTS intake_files (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  content_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  stored_name TEXT NOT NULL UNIQUE,
  status TEXT NOT NULL,
  source TEXT NOT NULL,
  created_date TEXT NOT NULL,
  created_by TEXT,
  upload_id TEXT UNIQUE
);
CREATE TABLE IF NOT EXISTS intake_parts (
  upload_id TEXT NOT NULL,
  part_number INTEGER NOT NULL,
  size INTEGER NOT NULL,
  etag TEXT NOT NULL,
  PRIMARY KEY (upload_id, part_number)
);
`;

const randomHex = (bytes: number) => crypto.randomBytes(bytes).toString("hex");
const storedNamePattern = /^[0-9a-f]{32}$/;

export function partCount(size: number): number {
  return Math.max(1, Math.ceil(size / intakePartSize));
}

/** The bytes part `partNumber` (from 1) of an upload of `size` bytes must hold. */
export function expectedPartSize(size: number, partNumber: number): number {
  const count = partCount(size);
  return partNumber < count ? intakePartSize : size - (count - 1) * intakePartSize;
}

function toIntakeFile(row: IntakeRow): IntakeFile {
  return {
    id: row.id,
    name: row.name,
    contentType: row.content_type,
    size: row.size,
    storedName: row.stored_name,
    status: row.status,
  };
}

export class IntakeStore {
  readonly folder: string;

  constructor(
    private readonly db: Db,
    dataDir: string,
  ) {
    this.folder = path.join(dataDir, "intake");
    fs.mkdirSync(this.folder, { recursive: true, mode: 0o700 });
    db.exec(schema);
  }

  /** Where the bytes of a stored name live; `partial` while they are still arriving. */
  storagePath(storedName: string, partial = false): string {
    if (!storedNamePattern.test(storedName)) throw new Error(`not a stored intake name: ${storedName}`);
    return path.join(this.folder, partial ? `${storedName}.partial` : storedName);
  }

  newStoredName(): string {
    return randomHex(16);
  }

  /**
   * After a stop in the middle of uploads: an upload that had not completed can never
   * complete (its client has given up on it), so it is failed and its bytes removed, and
   * bytes no record names (a single upload cut off) go too.
   */
  recover(): void {
    const interrupted = this.db
      .prepare("SELECT upload_id FROM intake_files WHERE status = 'Uploading'")
      .pluck()
      .all() as string[];
    this.db.transaction(() => {
      for (const uploadId of interrupted)
        this.db.prepare("DELETE FROM intake_parts WHERE upload_id = ?").run(uploadId);
      this.db
        .prepare("UPDATE intake_files SET status = 'Failed', upload_id = NULL WHERE status = 'Uploading'")
        .run();
    })();
    const known = new Set(this.db.prepare("SELECT stored_name FROM intake_files").pluck().all() as string[]);
    for (const entry of fs.readdirSync(this.folder)) {
      if (entry.endsWith(".partial") || !known.has(entry))
        fs.rmSync(path.join(this.folder, entry), { force: true });
    }
  }

  /** A file that arrived whole in one request (its bytes already at `storagePath(storedName)`). */
  addWhole(
    file: { name: string; contentType: string; size: number; storedName: string },
    uploader: string,
  ): IntakeFile {
    const row: IntakeRow = {
      id: randomHex(12),
      name: file.name,
      content_type: file.contentType,
      size: file.size,
      stored_name: file.storedName,
      status: "Uploaded",
      source: "Upload",
      created_date: new Date().toISOString(),
      upload_id: null,
    };
    this.insert(row, uploader);
    return toIntakeFile(row);
  }

  private insert(row: IntakeRow, uploader: string): void {
    this.db
      .prepare(
        `INSERT INTO intake_files (id, name, content_type, size, stored_name, status, source, created_date, created_by, upload_id)
         VALUES (@id, @name, @content_type, @size, @stored_name, @status, @source, @created_date, @created_by, @upload_id)`,
      )
      .run({ ...row, created_by: uploader });
  }

  /** Opens a multipart upload: a record in "Uploading" and a partial file of the full size. */
  start(file: { name: string; contentType: string; size: number }, uploader: string): JsonObject {
    const row: IntakeRow = {
      id: randomHex(12),
      name: file.name,
      content_type: file.contentType,
      size: file.size,
      stored_name: this.newStoredName(),
      status: "Uploading",
      source: "Multipart upload",
      created_date: new Date().toISOString(),
      upload_id: randomHex(16),
    };
    const fd = fs.openSync(this.storagePath(row.stored_name, true), "wx", 0o600);
    try {
      fs.ftruncateSync(fd, file.size);
    } finally {
      fs.closeSync(fd);
    }
    this.insert(row, uploader);
    return { key: row.stored_name, uploadId: row.upload_id, intake_id: row.id };
  }

  /** The upload that `key` and `uploadId` name, while it is still open. */
  openUpload(key: string, uploadId: string, intakeId?: string): IntakeFile & { uploadId: string } {
    const row = this.db
      .prepare("SELECT * FROM intake_files WHERE upload_id = ? AND stored_name = ? AND status = 'Uploading'")
      .get(uploadId, key) as IntakeRow | undefined;
    if (!row || (intakeId !== undefined && row.id !== intakeId)) throw notFound("Upload not found");
    return { ...toIntakeFile(row), uploadId };
  }

  /** Records a part whose bytes have been written; answers its receipt. */
  recordPart(uploadId: string, partNumber: number, size: number): PartReceipt {
    const receipt = { part_number: partNumber, etag: randomHex(8) };
    this.db
      .prepare("INSERT OR REPLACE INTO intake_parts (upload_id, part_number, size, etag) VALUES (?, ?, ?, ?)")
      .run(uploadId, partNumber, size, receipt.etag);
    return receipt;
  }

  /**
   * Completes an upload: every part must have arrived with its size and the receipts must
   * be the ones given, in part order. The bytes are flushed to disk before the file is
   * renamed to its final name and listed as uploaded.
   */
  complete(intakeId: string, key: string, uploadId: string, receipts: unknown): IntakeFile {
    const upload = this.openUpload(key, uploadId, intakeId);
    const count = partCount(upload.size);
    const parts = this.db
      .prepare("SELECT part_number, size, etag FROM intake_parts WHERE upload_id = ? ORDER BY part_number")
      .all(uploadId) as { part_number: number; size: number; etag: string }[];
    if (parts.length !== count || parts.some((part, index) => part.part_number !== index + 1))
      throw conflict(`The upload has ${parts.length} of its ${count} parts`);
    for (const part of parts) {
      const expected = expectedPartSize(upload.size, part.part_number);
      if (part.size !== expected)
        throw conflict(`Part ${part.part_number} has ${part.size} bytes; expected ${expected}`);
    }
    if (
      !Array.isArray(receipts) ||
      receipts.length !== count ||
      receipts.some((receipt, index) => {
        const part = parts[index] as { part_number: number; etag: string };
        const given = receipt as Partial<PartReceipt> | null;
        return given?.part_number !== part.part_number || given?.etag !== part.etag;
      })
    )
      throw badRequest('"parts" must be the receipts of every part, in part order');
    const partial = this.storagePath(upload.storedName, true);
    const fd = fs.openSync(partial, "r+");
    try {
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
    fs.renameSync(partial, this.storagePath(upload.storedName));
    this.db.transaction(() => {
      this.db.prepare("DELETE FROM intake_parts WHERE upload_id = ?").run(uploadId);
      this.db
        .prepare("UPDATE intake_files SET status = 'Uploaded', upload_id = NULL WHERE id = ?")
        .run(intakeId);
    })();
    return { ...upload, status: "Uploaded" };
  }

  /** Ends an open upload: its record, its receipts and its bytes are removed. */
  abort(intakeId: string, key: string, uploadId: string): boolean {
    let upload: IntakeFile;
    try {
      upload = this.openUpload(key, uploadId, intakeId);
    } catch {
      return false;
    }
    this.db.transaction(() => {
      this.db.prepare("DELETE FROM intake_parts WHERE upload_id = ?").run(uploadId);
      this.db.prepare("DELETE FROM intake_files WHERE id = ?").run(intakeId);
    })();
    fs.rmSync(this.storagePath(upload.storedName, true), { force: true });
    return true;
  }

  setStatus(id: string, status: IntakeStatus): void {
    this.db.prepare("UPDATE intake_files SET status = ? WHERE id = ?").run(status, id);
  }

  find(id: string): IntakeFile | undefined {
    const row = this.db.prepare("SELECT * FROM intake_files WHERE id = ?").get(id) as IntakeRow | undefined;
    return row && toIntakeFile(row);
  }

  withStatus(status: IntakeStatus): IntakeFile[] {
    return (
      this.db
        .prepare("SELECT * FROM intake_files WHERE status = ? ORDER BY created_date")
        .all(status) as IntakeRow[]
    ).map(toIntakeFile);
  }

  /** The intake records as the client lists them, newest first. */
  list(): JsonObject[] {
    const rows = this.db
      .prepare("SELECT * FROM intake_files ORDER BY created_date DESC, rowid DESC")
      .all() as IntakeRow[];
    return rows.map((row) => ({
      _id: row.id,
      intake_name: row.name,
      intake_type: row.content_type,
      intake_size: row.size,
      intake_status: row.status,
      intake_source: row.source,
      intake_date: row.created_date,
    }));
  }

  /** Bytes held in the intake folder. */
  storedBytes(): number {
    return (
      (this.db
        .prepare("SELECT coalesce(sum(size), 0) FROM intake_files WHERE status != 'Uploading'")
        .pluck()
        .get() as number) ?? 0
    );
  }
}
