import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import Database from "better-sqlite3";
import {
  type Body,
  joinWorkspace,
  type StartedServer,
  salesEmail,
  signIn,
  startServer,
  type UserClient,
} from "./client.ts";

let server: StartedServer;
let admin: UserClient;
let sales: UserClient;
const driveFolder = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-drive-"));

before(async () => {
  fs.rmSync(driveFolder, { recursive: true });
  server = await startServer({
    env: {
      LOCAL_SERVER_BACKUP_DRIVE: driveFolder,
      LOCAL_SERVER_BACKUP_SECONDS: "0.5",
      LOCAL_SERVER_BACKUP_KEEP: "3",
    },
  });
  admin = await signIn(server);
  sales = await signIn(server, salesEmail);
});
after(async () => {
  await server.stop();
  fs.rmSync(driveFolder, { recursive: true, force: true });
});

async function eventually<T>(read: () => Promise<T>, done: (value: T) => boolean, what: string): Promise<T> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const value = await read();
    if (done(value)) return value;
    if (Date.now() > deadline) throw new Error(`${what}: last ${JSON.stringify(value)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

describe("who may use the administration tools", () => {
  test("the configuration marks administrators", async () => {
    assert.equal((await admin.ok("api/userConfig")).is_administrator, true);
    assert.equal((await sales.ok("api/userConfig")).is_administrator, false);
  });

  test("every administration endpoint refuses anyone else with 409, never the 403 that signs out", async () => {
    const json = [
      "intakeFetch",
      "intakeUploadStart",
      "intakeUploadComplete",
      "intakeUploadAbort",
      "loomChildrenFetch",
      "loomFetchOne",
      "systemResourcesFetch",
      "systemSummaryFetch",
      "systemBackupsFetch",
      "systemDriveFetch",
      "driveMountAction",
      "systemSnapshotsFetch",
      "systemStaffFetch",
    ];
    for (const endpoint of json) {
      const answer = await sales.call(`api/${endpoint}`, {
        action: "mount",
        filename: "x",
        size: 1,
        page: 1,
      });
      assert.equal(answer.status, 409, endpoint);
      assert.match(answer.body.error, /Only an administrator/, endpoint);
    }
    for (const endpoint of ["intakeUpload", "intakeUploadPart"]) {
      const form = new FormData();
      form.append("file", new Blob(["a,b\n1,2\n"]), "sneaky.csv");
      const response = await fetch(`${server.baseUrl}api/${endpoint}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${sales.token}` },
        body: form,
      });
      assert.equal(response.status, 409, endpoint);
    }
    assert.deepEqual((await admin.ok("api/intakeFetch")).files, []);
    assert.equal((await admin.ok("api/driveMountAction", { action: "unmount" })).drive_data.mounted, false);
  });
});

describe("system figures", () => {
  test("come from the machine the server runs on", async () => {
    const { system_data: summary } = await admin.ok("api/systemSummaryFetch");
    assert.equal(summary.host.cpu.cores, os.cpus().length);
    assert.equal(summary.host.cpu.model, os.cpus()[0]?.model.trim());
    assert.match(summary.host.storage.usePercent, /^\d+%$/);
    const database = summary.stack.services.find((service: Body) => service.key === "database");
    assert.ok(database.storageBytes >= fs.statSync(path.join(server.dataDir, "quorvel.sqlite")).size);

    const { system_data: resources } = await admin.ok("api/systemResourcesFetch");
    const disk = fs.statfsSync(server.dataDir);
    assert.equal(resources.host.storage.totalBytes, disk.blocks * disk.bsize);
    assert.equal(resources.host.memory.totalBytes, os.totalmem());
    assert.ok(resources.stack.memory.allocatedBytes > 10 * 1024 * 1024);
    assert.equal(resources.projects[0].storage.bytes, resources.stack.storage.bytes);
  });
});

describe("backups and the backup drive", () => {
  test("backups are real copies of the database, the newest kept and older ones retired", async () => {
    const page = await eventually(
      () => admin.ok("api/systemBackupsFetch", { page: 1 }),
      (answer) => answer.backup_docs.filter((doc: Body) => doc.backup_status === "retired").length >= 1,
      "a retired backup",
    );
    const active = (page.backup_docs as Body[]).filter((doc) => doc.backup_status === "active");
    assert.ok(active.length >= 1 && active.length <= 3);
    assert.equal(page.show_backup_chart, true);
    assert.equal(page.backup_chart.latest_size_bytes, (page.backup_docs as Body[])[0]?.backup_size ?? 0);
    const files = fs.readdirSync(path.join(server.dataDir, "backups"));
    assert.ok(files.length <= 3);
    const copy = new Database(path.join(server.dataDir, "backups", files[0] as string), { readonly: true });
    try {
      assert.ok((copy.prepare("SELECT count(*) FROM users").pluck().get() as number) >= 5);
    } finally {
      copy.close();
    }
  });

  test("a drive folder goes from missing to not mounted to ready, and backups then go to it", async () => {
    const drive = async () => (await admin.ok("api/systemDriveFetch")).drive_data;
    assert.equal((await drive()).status, "missing");
    const refused = await admin.call("api/driveMountAction", { action: "mount" });
    assert.equal(refused.status, 409);

    fs.mkdirSync(driveFolder);
    const plugged = await drive();
    assert.deepEqual([plugged.status, plugged.mounted], ["plugged_in_not_mounted", false]);
    assert.ok(plugged.usage.totalBytes > 0);

    await admin.ok("api/driveMountAction", { action: "mount" });
    assert.deepEqual([(await drive()).status, (await drive()).mounted], ["ready", true]);
    await eventually(
      async () => (await admin.ok("api/systemBackupsFetch", { page: 1 })).backup_docs[0],
      (doc) => doc?.backup_method === "Drive" && doc.backup_status === "active",
      "a backup on the drive",
    );
    assert.ok(fs.readdirSync(path.join(driveFolder, "quorvel-backups")).length >= 1);

    // Another installation's drive in its place.
    fs.writeFileSync(path.join(driveFolder, ".quorvel-backup-drive"), "another-installation\n");
    assert.equal((await drive()).status, "mounted_elsewhere");

    await admin.ok("api/driveMountAction", { action: "unmount" });
    assert.deepEqual([(await drive()).status, (await drive()).mounted], ["plugged_in_not_mounted", false]);
    assert.equal((await admin.call("api/driveMountAction", { action: "mount" })).status, 409);
    assert.equal((await admin.call("api/driveMountAction", { action: "eject" })).status, 400);
  });
});

describe("activity", () => {
  test("staff are online while they have a live connection", async () => {
    const online = async () => {
      const { staff_activity } = await admin.ok("api/systemStaffFetch");
      return Object.fromEntries((staff_activity as Body[]).map((entry) => [entry.user_full_name, entry]));
    };
    assert.equal((await online())["Maya Ortiz"].is_online, false);
    const live = await joinWorkspace(server, sales.token);
    const entry = (await online())["Maya Ortiz"];
    assert.equal(entry.is_online, true);
    assert.equal(entry.duration_last_action_os, "Signed in");
    live.socket.disconnect();
    await eventually(online, (staff) => staff["Maya Ortiz"].is_online === false, "Maya offline");
  });

  test("a save stores a snapshot that the activity lists and counts as the saver's own", async () => {
    const { results } = await admin.ok("api/getLookup", { lookup: { lookup_entity: "company" } });
    const record = await admin.ok("api/crudFetch", { document_id: results.hits[0]._id, entity: "company" });
    const { box_config: _, ...document } = record;
    await admin.ok("api/crudEdit", { document: { ...document, company_phone: "555-0199" } });

    const activity = await admin.ok("api/systemSnapshotsFetch", { page: 1 });
    assert.ok(activity.snapshot_total >= 1);
    const [newest] = activity.snapshot_docs as Body[];
    assert.equal(newest?.snapshot_document_entity, "Company");
    assert.equal(newest?.created_by.user_full_name, "Avery Quinn");
    assert.ok((newest?.snapshot_size_bytes ?? 0) > 100);
    const chart = activity.snapshot_chart;
    assert.equal(chart.columns.length, 12);
    assert.ok(chart.total >= 1);
    assert.ok((chart.columns.at(-1).cells as number[]).includes(2));

    const salesView = await sales.call("api/systemSnapshotsFetch", { page: 1 });
    assert.equal(salesView.status, 409);
    const staff = (await admin.ok("api/systemStaffFetch")).staff_activity as Body[];
    assert.equal(
      staff.find((entry) => entry.user_full_name === "Avery Quinn")?.duration_last_action_os,
      "Saved Company",
    );
  });
});
