import path from "node:path";
import { parseCount, parseMegabytes, parseSeconds } from "../settingValues.ts";

export interface AdminSettings {
  /** The backup drive: a folder whose mount state the server keeps. */
  backupDrive: string;
  /** Whether the drive folder is the default one inside the data folder (made at start). */
  backupDriveIsDefault: boolean;
  /** How often the database is backed up. */
  backupIntervalMs: number;
  /** How many backups are kept; older ones are retired and their files removed. */
  backupKeep: number;
  /** The largest file intake takes. */
  intakeLimitBytes: number;
}

export function readAdminSettings(env: NodeJS.ProcessEnv, dataDir: string): AdminSettings {
  const drive = env.LOCAL_SERVER_BACKUP_DRIVE;
  return {
    backupDrive: drive ? path.resolve(drive) : path.join(dataDir, "backup-drive"),
    backupDriveIsDefault: !drive,
    backupIntervalMs: parseSeconds("LOCAL_SERVER_BACKUP_SECONDS", env.LOCAL_SERVER_BACKUP_SECONDS, {
      fallbackMs: 24 * 60 * 60 * 1000,
      zeroAllowed: false,
    }),
    backupKeep: parseCount("LOCAL_SERVER_BACKUP_KEEP", env.LOCAL_SERVER_BACKUP_KEEP, 14),
    intakeLimitBytes: parseMegabytes("LOCAL_SERVER_INTAKE_LIMIT_MB", env.LOCAL_SERVER_INTAKE_LIMIT_MB, 4096),
  };
}
