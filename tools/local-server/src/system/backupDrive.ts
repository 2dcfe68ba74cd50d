import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { conflict } from "../http/errors.ts";
import { type FileSystemUsage, fileSystemUsage } from "./diskUsage.ts";

// The backup drive is a folder (a mount point of a removable disk on a real host). The
// server keeps whether an administrator has mounted it, and on mounting writes a mark
// naming this installation, so a drive that another installation has taken is told apart.

export type DriveStatus =
  "ready" | "missing" | "plugged_in_not_mounted" | "mounted_not_writable" | "mounted_elsewhere";

const markName = ".quorvel-backup-drive";
const mountedKey = "backup_drive_mounted";
const installationKey = "installation_id";

export interface DriveState {
  status: DriveStatus;
  message: string;
  mounted: boolean;
  usage: FileSystemUsage | null;
}

function writable(folder: string): boolean {
  try {
    fs.accessSync(folder, fs.constants.W_OK);
    return true;
  } catch {
    return false;
  }
}

export class BackupDrive {
  private readonly installationId: string;

  constructor(
    private readonly db: Db,
    readonly folder: string,
  ) {
    const stored = db.prepare("SELECT value FROM meta WHERE key = ?").pluck().get(installationKey) as
      | string
      | undefined;
    this.installationId = stored ?? crypto.randomUUID();
    if (!stored)
      db.prepare("INSERT INTO meta (key, value) VALUES (?, ?)").run(installationKey, this.installationId);
  }

  private get mountedFlag(): boolean {
    return this.db.prepare("SELECT value FROM meta WHERE key = ?").pluck().get(mountedKey) === "1";
  }

  private setMounted(mounted: boolean): void {
    this.db
      .prepare(
        "INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      )
      .run(mountedKey, mounted ? "1" : "0");
  }

  private markOwner(): string | undefined {
    try {
      return fs.readFileSync(path.join(this.folder, markName), "utf8").trim();
    } catch {
      return undefined;
    }
  }

  state(): DriveState {
    if (!fs.existsSync(this.folder))
      return { status: "missing", message: `No drive at ${this.folder}`, mounted: false, usage: null };
    const usage = fileSystemUsage(this.folder);
    if (!this.mountedFlag)
      return {
        status: "plugged_in_not_mounted",
        message: "The drive is plugged in but not mounted",
        mounted: false,
        usage,
      };
    const owner = this.markOwner();
    if (owner !== undefined && owner !== this.installationId)
      return {
        status: "mounted_elsewhere",
        message: "The drive holds another installation's backups",
        mounted: true,
        usage,
      };
    if (!writable(this.folder))
      return {
        status: "mounted_not_writable",
        message: "The drive is mounted read-only",
        mounted: true,
        usage,
      };
    return { status: "ready", message: "Backups are written to the drive", mounted: true, usage };
  }

  /** The folder backups go to while the drive is ready. */
  backupFolder(): string | undefined {
    return this.state().status === "ready" ? path.join(this.folder, "quorvel-backups") : undefined;
  }

  mount(): void {
    if (!fs.existsSync(this.folder)) throw conflict("The backup drive is not plugged in");
    const owner = this.markOwner();
    if (owner !== undefined && owner !== this.installationId)
      throw conflict("The backup drive holds another installation's backups");
    if (!writable(this.folder)) throw conflict("The backup drive is not writable");
    fs.writeFileSync(path.join(this.folder, markName), `${this.installationId}\n`, { mode: 0o600 });
    this.setMounted(true);
  }

  /** Unmounts once what was written there is on the disk. */
  unmount(): void {
    const backups = path.join(this.folder, "quorvel-backups");
    if (fs.existsSync(backups)) {
      const fd = fs.openSync(backups, "r");
      try {
        fs.fsyncSync(fd);
      } finally {
        fs.closeSync(fd);
      }
    }
    this.setMounted(false);
  }

  /** `drive_data` as the System page reads it. */
  data(): JsonObject {
    const { status, message, mounted, usage } = this.state();
    return { status, message, mounted, usage: usage as unknown as JsonObject | null };
  }
}
