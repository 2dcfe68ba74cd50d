import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import type { Author } from "../documents/store.ts";

/** A file attached to a record, in the shape the client lists: newest first. */
export interface FileDoc extends JsonObject {
  _id: string;
  file_name: string;
  file_upload_status: string;
  file_document_id: string;
  file_entity: string;
  file_size: number;
  file_type: string;
  created_date: string;
  created_by: JsonObject | null;
}

interface FileRow {
  id: string;
  document_id: string;
  entity: string;
  file_name: string;
  content_type: string;
  size: number;
  created_date: string;
  created_by: string | null;
  status: string;
}

export interface NewFile {
  documentId: string;
  entity: string;
  fileName: string;
  contentType: string;
  size: number;
  /** The name of the stored bytes in the files folder (see `storagePath`). */
  storedName: string;
}

const maximumNameLength = 255;

/**
 * The name a client gave a file, made safe to show and store: only its last path
 * segment, no control characters, at most 255 characters; "file" when nothing is left.
 * It is never used as a path: stored bytes get a random name of the server's own.
 */
export function cleanFileName(name: string): string {
  const lastSegment = name.replaceAll("\\", "/").split("/").pop() ?? "";
  // biome-ignore lint/suspicious/noControlCharactersInRegex: control characters are what is removed
  const clean = lastSegment.replace(/[\u0000-\u001f\u007f]/g, "").trim();
  return clean === "" || clean === "." || clean === ".." ? "file" : clean.slice(0, maximumNameLength);
}

function toFileDoc(row: FileRow): FileDoc {
  return {
    _id: row.id,
    file_name: row.file_name,
    // The local server keeps files as they came: there is nothing to extract.
    file_upload_status: row.status,
    file_document_id: row.document_id,
    file_entity: row.entity,
    file_size: row.size,
    file_type: row.content_type,
    created_date: row.created_date,
    created_by: row.created_by ? (JSON.parse(row.created_by) as JsonObject) : null,
  };
}

/** Files attached to records: their bytes under `<data>/files/`, their records in the database. */
export class FileStore {
  readonly folder: string;

  constructor(
    private readonly db: Db,
    dataDir: string,
  ) {
    this.folder = path.join(dataDir, "files");
    fs.mkdirSync(this.folder, { recursive: true, mode: 0o700 });
  }

  /** A fresh random name for bytes about to be stored. */
  newStoredName(): string {
    return crypto.randomBytes(16).toString("hex");
  }

  storagePath(storedName: string): string {
    if (!/^[0-9a-f]{32}$/.test(storedName)) throw new Error(`not a stored file name: ${storedName}`);
    return path.join(this.folder, storedName);
  }

  add(file: NewFile, author: Author): FileDoc {
    const row: FileRow = {
      id: crypto.randomBytes(12).toString("hex"),
      document_id: file.documentId,
      entity: file.entity,
      file_name: file.fileName,
      content_type: file.contentType,
      size: file.size,
      created_date: new Date().toISOString(),
      created_by: JSON.stringify({ user_full_name: author.full_name, user_code: author.user_code }),
      status: "Processed",
    };
    this.db
      .prepare(
        `INSERT INTO files (id, document_id, entity, file_name, content_type, size, stored_name, created_date, created_by, status)
         VALUES (@id, @document_id, @entity, @file_name, @content_type, @size, @stored_name, @created_date, @created_by, @status)`,
      )
      .run({ ...row, stored_name: file.storedName });
    return toFileDoc(row);
  }

  find(id: string): FileDoc | undefined {
    const row = this.db
      .prepare(
        `SELECT id, document_id, entity, file_name, content_type, size, created_date, created_by, status
         FROM files WHERE id = ?`,
      )
      .get(id) as FileRow | undefined;
    return row && toFileDoc(row);
  }

  /** Attaches a file to another record; its bytes stay where they are. */
  move(id: string, documentId: string, entity: string): void {
    this.db.prepare("UPDATE files SET document_id = ?, entity = ? WHERE id = ?").run(documentId, entity, id);
  }

  forDocument(documentId: string): FileDoc[] {
    const rows = this.db
      .prepare(
        `SELECT id, document_id, entity, file_name, content_type, size, created_date, created_by, status
         FROM files WHERE document_id = ? ORDER BY created_date DESC, rowid DESC`,
      )
      .all(documentId) as FileRow[];
    return rows.map(toFileDoc);
  }
}
