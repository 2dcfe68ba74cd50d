import fs from "node:fs";
import path from "node:path";
import type { JsonObject } from "../catalog.ts";
import { badRequest } from "../http/errors.ts";
import { requireString } from "../http/fields.ts";
import { IntakeAnalyser } from "../intake/intakeAnalyser.ts";
import { registerIntakeRoutes } from "../intake/intakeRoutes.ts";
import { IntakeStore } from "../intake/intakeStore.ts";
import { LoomStore } from "../loom/loomStore.ts";
import type { Services } from "../services.ts";
import { BackupDrive } from "../system/backupDrive.ts";
import { BackupService } from "../system/backups.ts";
import { resourceData, type StoreFolders, summaryData } from "../system/resourceFigures.ts";
import { SnapshotActivity } from "../system/snapshotActivity.ts";
import { staffActivity } from "../system/staffPresence.ts";
import { adminEndpoint } from "./adminEndpoints.ts";
import type { AdminSettings } from "./adminSettings.ts";

export interface Administration {
  close(): Promise<void>;
}

function requirePage(body: JsonObject): number {
  const page = body.page ?? 1;
  if (typeof page !== "number" || !Number.isInteger(page) || page < 1)
    throw badRequest('"page" must be a whole number from 1');
  return page;
}

/**
 * The administration tools: intake and its analysis into the loom tree, the figures of the
 * host, backups and the backup drive, snapshot activity and staff presence. Every endpoint
 * is for administrators only.
 */
export function startAdministration(
  services: Services,
  dataDir: string,
  settings: AdminSettings,
): Administration {
  const { api, db, catalog, live } = services;
  const intake = new IntakeStore(db, dataDir);
  const loom = new LoomStore(db);
  intake.recover();
  // The modeling views of connected administrators reload the level they show.
  const refreshModeling = () => {
    for (const user of live.connected()) {
      if (catalog.roles.get(user.role)?.administrator)
        live.userUpdate(user.id, { label: "executeFunction", functionName: "initZones" });
    }
  };
  const analyser = new IntakeAnalyser(intake, loom, refreshModeling);
  analyser.resume();
  registerIntakeRoutes(api, intake, analyser, settings.intakeLimitBytes);

  adminEndpoint(api, "loomChildrenFetch", (body) => {
    const parentId = body.parentId ?? null;
    if (parentId !== null && typeof parentId !== "string")
      throw badRequest('"parentId" must be a text or null');
    return { items: loom.children(parentId) };
  });
  adminEndpoint(api, "loomFetchOne", (body) => ({ item: loom.one(requireString(body, "id")) ?? null }));

  if (settings.backupDriveIsDefault) fs.mkdirSync(settings.backupDrive, { recursive: true, mode: 0o700 });
  const drive = new BackupDrive(db, settings.backupDrive);
  const backups = new BackupService(db, dataDir, drive, settings.backupKeep);
  const folders: StoreFolders = {
    dataDir,
    stores: [
      { key: "files", service: "Record files", folder: path.join(dataDir, "files") },
      { key: "intake", service: "Intake", folder: intake.folder },
      { key: "backups", service: "Local backups", folder: path.join(dataDir, "backups") },
    ],
  };
  const snapshots = new SnapshotActivity(db, catalog);

  adminEndpoint(api, "systemResourcesFetch", () => ({ system_data: resourceData(folders) }));
  adminEndpoint(api, "systemSummaryFetch", () => ({ system_data: summaryData(folders) }));
  adminEndpoint(api, "systemBackupsFetch", (body) => backups.page(requirePage(body)));
  adminEndpoint(api, "systemDriveFetch", () => ({ drive_data: drive.data() }));
  adminEndpoint(api, "driveMountAction", (body) => {
    const action = requireString(body, "action");
    if (action === "mount") drive.mount();
    else if (action === "unmount") drive.unmount();
    else throw badRequest('"action" must be "mount" or "unmount"');
    return { drive_data: drive.data() };
  });
  adminEndpoint(api, "systemSnapshotsFetch", (body, caller) =>
    snapshots.page(requirePage(body), caller.user.id),
  );
  adminEndpoint(api, "systemStaffFetch", () => ({
    staff_activity: staffActivity(db, catalog, new Set(live.connected().map((user) => user.id))),
  }));

  // A backup soon after start when the newest is older than the interval, then one per interval.
  const backupTimer = setInterval(() => backups.run(), settings.backupIntervalMs);
  backupTimer.unref();
  const firstBackup = setTimeout(() => {
    if (backups.ageMs() >= settings.backupIntervalMs) backups.run();
  }, 0);

  return {
    async close() {
      clearInterval(backupTimer);
      clearTimeout(firstBackup);
      await analyser.close();
    },
  };
}
