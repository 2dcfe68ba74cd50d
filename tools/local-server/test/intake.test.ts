import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  type Answer,
  type Body,
  type StartedServer,
  signIn,
  startServer,
  type UserClient,
} from "./client.ts";

const partSize = 16 * 1024 * 1024;

let server: StartedServer;
let admin: UserClient;

before(async () => {
  server = await startServer();
  admin = await signIn(server);
});
after(async () => {
  await server.stop();
});

async function postForm(
  target: StartedServer,
  endpoint: string,
  token: string,
  fields: Record<string, string>,
  file: { field: string; name: string; bytes: Uint8Array<ArrayBuffer>; type?: string },
): Promise<Answer> {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) form.append(name, value);
  form.append(file.field, new Blob([file.bytes], { type: file.type ?? "" }), file.name);
  const response = await fetch(`${target.baseUrl}${endpoint}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "X-Request-OS": "tamsel" },
    body: form,
  });
  return { status: response.status, body: (await response.json()) as Body };
}

/** Bytes whose every position can be told apart, so a part out of place shows. */
function patterned(size: number, seed = 0): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 31 + seed + (i >> 16)) & 0xff;
  return bytes;
}

const intakeFolder = (target: StartedServer) => path.join(target.dataDir, "intake");
const storedEntries = (target: StartedServer) => fs.readdirSync(intakeFolder(target));

async function intakeRecord(user: UserClient, id: string): Promise<Body | undefined> {
  const { files } = await user.ok("api/intakeFetch");
  return (files as Body[]).find((file) => file._id === id);
}

async function waitForStatus(user: UserClient, id: string, status: string): Promise<Body> {
  const deadline = Date.now() + 20_000;
  for (;;) {
    const record = await intakeRecord(user, id);
    if (record?.intake_status === status) return record;
    if (Date.now() > deadline) throw new Error(`intake ${id} is ${record?.intake_status}, not ${status}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function partForm(start: Body, partNumber: number) {
  return { key: start.key, uploadId: start.uploadId, partNumber: String(partNumber) };
}

describe("whole uploads", () => {
  test("stores the file under a name of its own and lists it with its name, type and size", async () => {
    const bytes = patterned(1_000_000);
    const answer = await postForm(
      server,
      "api/intakeUpload",
      admin.token,
      {},
      {
        field: "file",
        name: "../../etc/Ledger 2025.qbo",
        bytes,
        type: "application/vnd.intuit.qbo",
      },
    );
    assert.equal(answer.status, 200, JSON.stringify(answer.body));
    const record = await intakeRecord(admin, answer.body.intake_id);
    assert.ok(record);
    assert.equal(record.intake_name, "Ledger 2025.qbo");
    assert.equal(record.intake_type, "application/vnd.intuit.qbo");
    assert.equal(record.intake_size, bytes.length);
    // Not a table: nothing to analyse.
    assert.equal(record.intake_status, "Uploaded");
    const stored = storedEntries(server).filter((name) => /^[0-9a-f]{32}$/.test(name));
    assert.ok(
      stored.some((name) =>
        Buffer.from(bytes).equals(fs.readFileSync(path.join(intakeFolder(server), name))),
      ),
    );
  });
});

describe("multipart uploads", () => {
  test("parts sent out of order are put together in order, checked, and listed once complete", async () => {
    const size = partSize * 2 + 1234;
    const bytes = patterned(size, 7);
    const start = await admin.ok("api/intakeUploadStart", { filename: "big.bin", contentType: "", size });
    assert.match(start.key, /^[0-9a-f]{32}$/);
    const listed = await intakeRecord(admin, start.intake_id);
    assert.equal(listed?.intake_status, "Uploading");

    const receipts: Body[] = [];
    for (const partNumber of [3, 1, 2]) {
      const chunk = bytes.slice((partNumber - 1) * partSize, Math.min(size, partNumber * partSize));
      const answer = await postForm(
        server,
        "api/intakeUploadPart",
        admin.token,
        partForm(start, partNumber),
        {
          field: "chunk",
          name: `big.bin.part-${partNumber}`,
          bytes: chunk,
        },
      );
      assert.equal(answer.status, 200, JSON.stringify(answer.body));
      receipts[partNumber - 1] = answer.body.part;
    }
    // The receipts must come in part order.
    const swapped = await admin.call("api/intakeUploadComplete", {
      intake_id: start.intake_id,
      key: start.key,
      uploadId: start.uploadId,
      parts: [receipts[1], receipts[0], receipts[2]],
    });
    assert.equal(swapped.status, 400);

    await admin.ok("api/intakeUploadComplete", {
      intake_id: start.intake_id,
      key: start.key,
      uploadId: start.uploadId,
      parts: receipts,
    });
    const record = await intakeRecord(admin, start.intake_id);
    assert.equal(record?.intake_status, "Uploaded");
    assert.equal(record?.intake_size, size);
    assert.ok(Buffer.from(bytes).equals(fs.readFileSync(path.join(intakeFolder(server), start.key))));
    assert.ok(!storedEntries(server).some((name) => name.endsWith(".partial")));
  });

  test("a part of the wrong size is refused, completing without it is refused, and an abort removes everything", async () => {
    const size = partSize + 10;
    const start = await admin.ok("api/intakeUploadStart", { filename: "short.bin", contentType: "", size });
    const first = await postForm(server, "api/intakeUploadPart", admin.token, partForm(start, 1), {
      field: "chunk",
      name: "short.bin.part-1",
      bytes: patterned(partSize),
    });
    assert.equal(first.status, 200);
    for (const [partNumber, length, status] of [
      [2, 9, 400], // shorter than the rest of the file
      [2, 11, 413], // longer: not a byte lands past the file's end
      [3, 1, 400], // no such part
    ] as const) {
      const answer = await postForm(
        server,
        "api/intakeUploadPart",
        admin.token,
        partForm(start, partNumber),
        {
          field: "chunk",
          name: "short.bin.part-x",
          bytes: patterned(length),
        },
      );
      assert.equal(
        answer.status,
        status,
        `part ${partNumber} of ${length} bytes: ${JSON.stringify(answer.body)}`,
      );
    }
    assert.equal(fs.statSync(path.join(intakeFolder(server), `${start.key}.partial`)).size, size);
    const incomplete = await admin.call("api/intakeUploadComplete", {
      intake_id: start.intake_id,
      key: start.key,
      uploadId: start.uploadId,
      parts: [first.body.part],
    });
    assert.equal(incomplete.status, 409);
    assert.match(incomplete.body.error, /1 of its 2 parts/);

    await admin.ok("api/intakeUploadAbort", {
      intake_id: start.intake_id,
      key: start.key,
      uploadId: start.uploadId,
      error: "Server error 400: short part",
    });
    assert.equal(await intakeRecord(admin, start.intake_id), undefined);
    assert.ok(!storedEntries(server).some((name) => name.startsWith(start.key)));
    // The upload is gone: its parts are refused now.
    const late = await postForm(server, "api/intakeUploadPart", admin.token, partForm(start, 1), {
      field: "chunk",
      name: "short.bin.part-1",
      bytes: patterned(partSize),
    });
    assert.equal(late.status, 404);
  });

  test("a file is never stored under a name or a path the client chose", async () => {
    const start = await admin.ok("api/intakeUploadStart", { filename: "x.bin", contentType: "", size: 5 });
    const answer = await postForm(
      server,
      "api/intakeUploadPart",
      admin.token,
      { key: "../../quorvel.sqlite", uploadId: start.uploadId, partNumber: "1" },
      { field: "chunk", name: "x", bytes: patterned(5) },
    );
    assert.equal(answer.status, 404);
    await admin.ok("api/intakeUploadAbort", {
      intake_id: start.intake_id,
      key: start.key,
      uploadId: start.uploadId,
    });
  });
});

describe("a restart in the middle of an upload", () => {
  test("leaves the upload failed and its bytes removed, never listed as complete", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-intake-restart-"));
    let first: StartedServer | undefined = await startServer({ dataDir });
    let second: StartedServer | undefined;
    try {
      const user = await signIn(first);
      const size = partSize + 100;
      const start = await user.ok("api/intakeUploadStart", {
        filename: "cut.csv",
        contentType: "text/csv",
        size,
      });
      const part = await postForm(first, "api/intakeUploadPart", user.token, partForm(start, 1), {
        field: "chunk",
        name: "cut.csv.part-1",
        bytes: patterned(partSize),
      });
      assert.equal(part.status, 200);
      await first.stop();
      first = undefined;

      second = await startServer({ dataDir });
      const again = await signIn(second);
      const record = await intakeRecord(again, start.intake_id);
      assert.equal(record?.intake_status, "Failed");
      assert.deepEqual(fs.readdirSync(path.join(dataDir, "intake")), []);
      const complete = await again.call("api/intakeUploadComplete", {
        intake_id: start.intake_id,
        key: start.key,
        uploadId: start.uploadId,
        parts: [part.body.part],
      });
      assert.equal(complete.status, 404);
    } finally {
      await first?.stop();
      await second?.stop();
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});

describe("analysis", () => {
  test("an uploaded CSV becomes a source with its table and typed fields in the loom tree", async () => {
    const csv = [
      "Customer ID,Name,Joined,Balance,Active,Notes",
      '1,Acme,2025-01-05,"1,200.50",yes,',
      "2,Birch,2025-02-11,300,no,call back",
      "3,acme ,2025-13-40,n/a,yes,",
      "3,acme ,2025-13-40,n/a,yes,",
    ].join("\n");
    const answer = await postForm(
      server,
      "api/intakeUpload",
      admin.token,
      {},
      {
        field: "file",
        name: "customers.csv",
        bytes: new TextEncoder().encode(csv) as Uint8Array<ArrayBuffer>,
        type: "text/csv",
      },
    );
    assert.equal(answer.status, 200);
    await waitForStatus(admin, answer.body.intake_id, "Ready");

    const { items: top } = await admin.ok("api/loomChildrenFetch", { parentId: null });
    const source = (top as Body[]).find((item) => item.loom_title === "customers.csv");
    assert.ok(source);
    assert.equal(source.loom_kind, "Source");
    const { items: tables } = await admin.ok("api/loomChildrenFetch", { parentId: source._id });
    assert.equal(tables.length, 1);
    const [table] = tables as Body[];
    assert.equal(table.loom_kind, "Table");
    assert.equal(table.loom_title, "customers");
    assert.equal(table.loom_record_quality.loom_total_records, 4);
    assert.deepEqual(table.loom_duplicate_risk, {
      loom_level: "Critical",
      loom_duplicate_groups: 1,
      loom_affected_records: 2,
    });

    const { items: fields } = await admin.ok("api/loomChildrenFetch", { parentId: table._id });
    const byName = Object.fromEntries((fields as Body[]).map((field) => [field.loom_field_label, field]));
    assert.deepEqual(
      (fields as Body[]).map((field) => [
        field.loom_field_label,
        field.loom_field_data_type,
        field.loom_migration_decision,
      ]),
      [
        ["Customer ID", "integer", "rename"],
        ["Name", "text", "rename"],
        ["Joined", "mixed", "needs review"],
        ["Balance", "mixed", "needs review"],
        ["Active", "boolean", "rename"],
        ["Notes", "text", "rename"],
      ],
    );
    assert.equal(byName["Customer ID"].loom_target_field, "customer_id");
    assert.equal(byName.Notes.loom_metrics.loom_coverage_percent, 25);
    assert.equal(byName.Notes.loom_metrics.loom_null_count, 3);
    assert.equal(byName.Name.loom_distinct_count, 3);
    // "Acme" and "acme " differ only by case and blanks.
    assert.equal(byName.Name.loom_metrics.loom_conflict_count, 1);

    const { item } = await admin.ok("api/loomFetchOne", { id: source._id });
    assert.equal(item.loom_meta.table_count, 1);
    assert.equal(item.loom_field_decisions.loom_total_fields, 6);
  });
});
