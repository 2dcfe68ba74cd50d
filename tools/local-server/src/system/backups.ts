import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import type { BackupDrive } from "./backupDrive.ts";

// Backups are whole copies of the database made with VACUUM INTO: a consistent copy taken
// while the server runs, compacted, that SQLite opens as it is. They go to the backup drive
// while it is ready and to `<data>/backups/` otherwise. The newest `keep` are kept; older
// ones are retired and their files removed.

const schema = `
CREATE TABLE IF NOT EXISTS backups (
  id TEXT PRIMARY KEY,
  method TEXT NOT NULL,
  file_path TEXT NOT NULL,
  size INTEGER NOT NULL DEFAULT 0,
  started_date TEXT NOT NULL,
  status TEXT NOT NULL,
  message TEXT
);
`;

export const backupPageSize = 10;
/** Backups the chart of sizes shows, newest last. */
const chartLength = 30;

interface BackupRow {
  id: string;
  method: string;
  file_path: string;
  size: number;
  started_date: string;
  status: string;
}

export class BackupService {
  private readonly localFolder: string;

  constructor(
    private readonly db: Db,
    dataDir: string,
    private readonly drive: BackupDrive,
    private readonly keep: number,
  ) {
    db.exec(schema);
    this.localFolder = path.join(dataDir, "backups");
    // A backup cut off by a stop never finished.
    db.prepare(
      "UPDATE backups SET status = 'failed', message = 'interrupted' WHERE status = 'processing'",
    ).run();
  }

  /** Milliseconds since the newest backup that succeeded; Infinity when there is none. */
  ageMs(now = Date.now()): number {
    const newest = this.db
      .prepare("SELECT max(started_date) FROM backups WHERE status = 'active'")
      .pluck()
      .get() as string | null;
    return newest === null ? Number.POSITIVE_INFINITY : now - Date.parse(newest);
  }

  /** Makes one backup now; answers its record. */
  run(): JsonObject {
    const driveFolder = this.drive.backupFolder();
    const folder = driveFolder ?? this.localFolder;
    const started = new Date();
    const id = crypto.randomBytes(12).toString("hex");
    const stamp = started.toISOString().replace(/[:.]/g, "-");
    const filePath = path.join(folder, `quorvel-${stamp}-${id.slice(0, 6)}.sqlite`);
    const method = driveFolder ? "Drive" : "Local";
    this.db
      .prepare(
        "INSERT INTO backups (id, method, file_path, started_date, status) VALUES (?, ?, ?, ?, 'processing')",
      )
      .run(id, method, filePath, started.toISOString());
    try {
      fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
      this.db.prepare("VACUUM INTO ?").run(filePath);
      const size = fs.statSync(filePath).size;
      this.db.prepare("UPDATE backups SET status = 'active', size = ? WHERE id = ?").run(size, id);
      this.retireOld();
    } catch (error) {
      fs.rmSync(filePath, { force: true });
      this.db
        .prepare("UPDATE backups SET status = 'failed', message = ? WHERE id = ?")
        .run(error instanceof Error ? error.message : String(error), id);
      console.error("backup failed:", error);
    }
    return this.toDoc(this.db.prepare("SELECT * FROM backups WHERE id = ?").get(id) as BackupRow);
  }

  private retireOld(): void {
    const old = this.db
      .prepare("SELECT * FROM backups WHERE status = 'active' ORDER BY started_date DESC LIMIT -1 OFFSET ?")
      .all(this.keep) as BackupRow[];
    for (const row of old) {
      fs.rmSync(row.file_path, { force: true });
      this.db.prepare("UPDATE backups SET status = 'retired' WHERE id = ?").run(row.id);
    }
  }

  private toDoc(row: BackupRow): JsonObject {
    return {
      _id: row.id,
      backup_method: row.method,
      backup_size: row.size,
      backup_started_date: row.started_date,
      backup_status: row.status,
    };
  }

  /** One page (from 1) of backups, newest first, with the chart of recent sizes. */
  page(page: number): JsonObject {
    const total = this.db.prepare("SELECT count(*) FROM backups").pluck().get() as number;
    const rows = this.db
      .prepare("SELECT * FROM backups ORDER BY started_date DESC, rowid DESC LIMIT ? OFFSET ?")
      .all(backupPageSize, (page - 1) * backupPageSize) as BackupRow[];
    const recent = (
      this.db
        .prepare(
          "SELECT * FROM backups WHERE status IN ('active', 'retired') ORDER BY started_date DESC LIMIT ?",
        )
        .all(chartLength) as BackupRow[]
    ).reverse();
    const first = recent[0];
    const last = recent[recent.length - 1];
    const day = (row: BackupRow) => row.started_date.slice(0, 10);
    return {
      backup_docs: rows.map((row) => this.toDoc(row)),
      backup_total: total,
      show_backup_chart: recent.length > 0,
      backup_chart:
        first && last
          ? {
              bars: recent.map((row) => row.size),
              x_start: day(first),
              x_end: day(last),
              latest_size_bytes: last.size,
            }
          : null,
    };
  }
}
