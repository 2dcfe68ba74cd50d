import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  type Answer,
  type Body,
  joinWorkspace,
  type StartedServer,
  salesEmail,
  signIn,
  startServer,
  type UserClient,
  warehouseEmail,
} from "./client.ts";

let server: StartedServer;
let admin: UserClient;
const sockets: { socket: { disconnect(): void } }[] = [];

// A small upload limit, so that the refusal of a larger file is cheap to show.
const limitBytes = 16 * 1024;

before(async () => {
  server = await startServer({ env: { LOCAL_SERVER_UPLOAD_LIMIT_MB: String(limitBytes / (1024 * 1024)) } });
  admin = await signIn(server);
});
after(async () => {
  for (const { socket } of sockets) socket.disconnect();
  await server.stop();
});

async function firstHit(user: UserClient, entity: string): Promise<Body> {
  const { results } = await user.ok("api/getLookup", { lookup: { lookup_entity: entity } });
  return results.hits[0];
}

interface UploadForm {
  entity?: string;
  documentId?: string;
  file?: { name: string; bytes: Uint8Array<ArrayBuffer>; type?: string };
}

async function upload(form: UploadForm, token: string | null = admin.token): Promise<Answer> {
  const body = new FormData();
  if (form.entity !== undefined) body.append("folder_entity", form.entity);
  if (form.documentId !== undefined) body.append("folder_document_id", form.documentId);
  if (form.file)
    body.append("file", new Blob([form.file.bytes], { type: form.file.type ?? "" }), form.file.name);
  const headers: Record<string, string> = {};
  if (token !== null) headers.Authorization = `Bearer ${token}`;
  const response = await fetch(`${server.baseUrl}api/addFile`, { method: "POST", headers, body });
  return { status: response.status, body: (await response.json()) as Body };
}

const storedFiles = () => fs.readdirSync(path.join(server.dataDir, "files"));

async function waitUntil(condition: () => boolean, what: string, timeoutMs = 5000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`not within ${timeoutMs} ms: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

/**
 * A multipart upload that sends its fields and the first `fileBytes` of its file part, and
 * then neither ends nor closes until the test says so.
 */
function unfinishedUpload(fields: Record<string, string>, fileBytes: number, token = admin.token) {
  const boundary = "unfinished-upload-boundary";
  const request = http.request(new URL("api/addFile", server.baseUrl), {
    method: "POST",
    headers: {
      Authorization: `Bearer ${token}`,
      "Content-Type": `multipart/form-data; boundary=${boundary}`,
    },
  });
  const answer = new Promise<Answer>((resolve, reject) => {
    request.on("response", (response) => {
      let text = "";
      response.setEncoding("utf8").on("data", (chunk) => {
        text += chunk;
      });
      response.on("end", () => resolve({ status: response.statusCode ?? 0, body: JSON.parse(text) as Body }));
    });
    request.on("error", reject);
  });
  for (const [name, value] of Object.entries(fields))
    request.write(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n${value}\r\n`);
  request.write(
    `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="cut.bin"\r\n` +
      "Content-Type: application/octet-stream\r\n\r\n",
  );
  request.write(new Uint8Array(fileBytes));
  // The test ends the request; its failure then is expected.
  answer.catch(() => {});
  return { answer, request };
}

describe("api/addFile", () => {
  test("stores the bytes under a name of its own and lists the file on the record, newest first", async () => {
    const order = await firstHit(admin, "order");
    const bytes = new Uint8Array([0, 255, 128, 10, 13, 0]);
    const before = storedFiles();
    const first = await upload({
      entity: "order",
      documentId: order._id,
      file: { name: "scan.bin", bytes, type: "application/octet-stream" },
    });
    assert.equal(first.status, 200, JSON.stringify(first.body));
    assert.deepEqual(
      { ...first.body.file_doc, _id: "-", created_date: "-" },
      {
        _id: "-",
        file_name: "scan.bin",
        file_upload_status: "Processed",
        file_document_id: order._id,
        file_entity: "order",
        file_size: 6,
        file_type: "application/octet-stream",
        created_date: "-",
        created_by: { user_full_name: "Avery Quinn", user_code: "AQ" },
      },
    );
    const added = storedFiles().filter((name) => !before.includes(name));
    assert.equal(added.length, 1);
    const [storedName = ""] = added;
    assert.match(storedName, /^[0-9a-f]{32}$/);
    assert.deepEqual(new Uint8Array(fs.readFileSync(path.join(server.dataDir, "files", storedName))), bytes);

    const second = await upload({
      entity: "order",
      documentId: order._id,
      file: { name: "notes.txt", bytes: new TextEncoder().encode("hello"), type: "text/plain" },
    });
    const names = (list: Body[]) => list.map((file) => file.file_name);
    assert.deepEqual(names(second.body.file_docs), ["notes.txt", "scan.bin"]);
    const fetched = await admin.ok("api/filesFetch", {
      document_id: order._id,
      options: { folder_entity: "order" },
    });
    assert.deepEqual(fetched.file_docs, second.body.file_docs);
  });

  test("a name with folders keeps only its last segment and never chooses where bytes go", async () => {
    const order = await firstHit(admin, "order");
    const before = storedFiles();
    for (const [name, kept] of [
      ["../../escape.txt", "escape.txt"],
      ["C:\\Users\\me\\report.pdf", "report.pdf"],
      ["..", "file"],
    ] as const) {
      const answer = await upload({
        entity: "order",
        documentId: order._id,
        file: { name, bytes: new Uint8Array([1]) },
      });
      assert.equal(answer.body.file_doc.file_name, kept, name);
    }
    assert.equal(storedFiles().length, before.length + 3);
    assert.equal(fs.existsSync(path.join(server.dataDir, "escape.txt")), false);
    assert.equal(fs.existsSync(path.join(server.dataDir, "..", "escape.txt")), false);
  });

  test("the record's other viewers get the new list as a workspace patch; the uploader has it as the answer", async () => {
    const sales = await signIn(server, salesEmail);
    const order = await firstHit(admin, "order");
    const uploaderSocket = await joinWorkspace(server, admin.token);
    const viewerSocket = await joinWorkspace(server, sales.token);
    sockets.push(uploaderSocket, viewerSocket);
    const answer = await upload({
      entity: "order",
      documentId: order._id,
      file: { name: "pushed.txt", bytes: new Uint8Array([42]) },
    });
    const patch = await viewerSocket.next("emitWorkspacePatch", (p) => p.workspaceId === order._id);
    assert.deepEqual(patch, {
      workspaceId: order._id,
      patch: { file_docs: answer.body.file_docs },
      dirty: false,
    });
    // The uploader's own socket stays quiet about it.
    await sales.ok("api/toggleLock", { document_id: order._id });
    await uploaderSocket.next(
      "emitAllUpdate",
      (p) => p.updateName === "lockedDocs" && order._id in p.updateDoc,
    );
    assert.ok(!uploaderSocket.names().includes("emitWorkspacePatch"));
    await sales.ok("api/toggleLock", { document_id: order._id });
  });

  test("takes a file of exactly the upload limit", async () => {
    const order = await firstHit(admin, "order");
    const answer = await upload({
      entity: "order",
      documentId: order._id,
      file: { name: "exact.bin", bytes: new Uint8Array(limitBytes) },
    });
    assert.equal(answer.status, 200, JSON.stringify(answer.body));
    assert.equal(answer.body.file_doc.file_size, limitBytes);
  });

  const earlyRefusals: [string, () => Promise<[Record<string, string>, string]>, number, string][] = [
    [
      "a record that does not exist",
      async () => [{ folder_entity: "order", folder_document_id: "nope" }, admin.token],
      404,
      "Record not found",
    ],
    [
      "a record the role may only view",
      async () => {
        const warehouse = await signIn(server, warehouseEmail);
        const order = await firstHit(warehouse, "order");
        return [{ folder_entity: "order", folder_document_id: order._id }, warehouse.token];
      },
      409,
      "Your role can view but not change Order records",
    ],
  ];
  for (const [name, form, status, error] of earlyRefusals) {
    test(`refuses ${name} once the fields are in, before a byte of the file is stored`, {
      timeout: 10_000,
    }, async () => {
      const before = storedFiles();
      const [fields, token] = await form();
      const { answer, request } = unfinishedUpload(fields, 1024, token);
      try {
        assert.deepEqual(await answer, { status, body: { error } });
        assert.deepEqual(storedFiles(), before);
      } finally {
        request.destroy();
      }
    });
  }

  test("an upload cut off midway leaves nothing behind", async () => {
    const order = await firstHit(admin, "order");
    const before = storedFiles();
    const { request } = unfinishedUpload(
      { folder_entity: "order", folder_document_id: order._id },
      limitBytes / 2,
    );
    await waitUntil(() => storedFiles().length > before.length, "the partial file is being written");
    request.destroy();
    await waitUntil(() => storedFiles().length === before.length, "the partial file is removed");
    assert.deepEqual(storedFiles(), before);
  });

  const refusals: [string, () => Promise<Answer>, number, string][] = [
    [
      "no token",
      async () =>
        upload({ entity: "order", documentId: "x", file: { name: "a", bytes: new Uint8Array(1) } }, null),
      401,
      "Missing access token",
    ],
    [
      "a JSON body",
      async () => admin.call("api/addFile", { folder_entity: "order" }),
      400,
      "The request must be a multipart form",
    ],
    [
      "no file part",
      async () => upload({ entity: "order", documentId: (await firstHit(admin, "order"))._id }),
      400,
      'The form has no "file" part',
    ],
    [
      "an unknown record",
      async () =>
        upload({ entity: "order", documentId: "nope", file: { name: "a", bytes: new Uint8Array(1) } }),
      404,
      "Record not found",
    ],
    [
      "a record of another entity than named",
      async () =>
        upload({
          entity: "company",
          documentId: (await firstHit(admin, "order"))._id,
          file: { name: "a", bytes: new Uint8Array(1) },
        }),
      404,
      "Record not found",
    ],
    [
      "a role that may only view the record",
      async () => {
        const warehouse = await signIn(server, warehouseEmail);
        const order = await firstHit(warehouse, "order");
        return upload(
          { entity: "order", documentId: order._id, file: { name: "a", bytes: new Uint8Array(1) } },
          warehouse.token,
        );
      },
      409,
      "Your role can view but not change Order records",
    ],
    [
      "a file over the upload limit",
      async () =>
        upload({
          entity: "order",
          documentId: (await firstHit(admin, "order"))._id,
          file: { name: "big.bin", bytes: new Uint8Array(limitBytes + 1) },
        }),
      413,
      "The file is larger than the upload limit of 16384 bytes",
    ],
  ];
  for (const [name, send, status, error] of refusals) {
    test(`refuses ${name} with ${status} and keeps nothing`, async () => {
      const before = storedFiles();
      assert.deepEqual(await send(), { status, body: { error } });
      assert.deepEqual(storedFiles(), before);
    });
  }
});

describe("api/fileMove", () => {
  const names = (list: Body[]) => list.map((file) => file.file_name);
  const filesOf = async (documentId: string) =>
    names((await admin.ok("api/filesFetch", { document_id: documentId })).file_docs);

  async function uploadTo(entity: string, name: string): Promise<{ documentId: string; fileId: string }> {
    const document = await firstHit(admin, entity);
    const answer = await upload({
      entity,
      documentId: document._id,
      file: { name, bytes: new Uint8Array([7]) },
    });
    assert.equal(answer.status, 200, JSON.stringify(answer.body));
    return { documentId: document._id, fileId: answer.body.file_doc._id };
  }

  test("moves a file to another record and pushes both records' lists to everyone, the mover too", async () => {
    const { documentId: orderId, fileId } = await uploadTo("order", "moving.pdf");
    const company = await firstHit(admin, "company");
    const moverSocket = await joinWorkspace(server, admin.token);
    sockets.push(moverSocket);

    const answer = await admin.ok("api/fileMove", {
      file_id: fileId,
      target_document_id: company._id,
      target_entity: "company",
    });
    assert.equal(answer.file_doc.file_document_id, company._id);
    assert.equal(answer.file_doc.file_entity, "company");
    assert.ok(!(await filesOf(orderId)).includes("moving.pdf"));
    assert.ok((await filesOf(company._id)).includes("moving.pdf"));

    const fromPatch = await moverSocket.next("emitWorkspacePatch", (p) => p.workspaceId === orderId);
    assert.deepEqual(names(fromPatch.patch.file_docs), await filesOf(orderId));
    const toPatch = await moverSocket.next("emitWorkspacePatch", (p) => p.workspaceId === company._id);
    assert.deepEqual(names(toPatch.patch.file_docs), await filesOf(company._id));
  });

  const refusals: [string, (fileId: string) => Promise<Answer>, number, string][] = [
    [
      "no file id",
      () => admin.call("api/fileMove", { target_document_id: "x", target_entity: "company" }),
      400,
      '"file_id" must be a non-empty text',
    ],
    [
      "no target",
      (fileId) => admin.call("api/fileMove", { file_id: fileId, target_entity: "company" }),
      400,
      '"target_document_id" must be a non-empty text',
    ],
    [
      "no target entity",
      async (fileId) =>
        admin.call("api/fileMove", {
          file_id: fileId,
          target_document_id: (await firstHit(admin, "company"))._id,
        }),
      400,
      '"target_entity" must be a non-empty text',
    ],
    [
      "an unknown file",
      () =>
        admin.call("api/fileMove", { file_id: "nope", target_document_id: "x", target_entity: "company" }),
      404,
      "File not found",
    ],
    [
      "a target of another entity than named",
      async (fileId) =>
        admin.call("api/fileMove", {
          file_id: fileId,
          target_document_id: (await firstHit(admin, "company"))._id,
          target_entity: "order",
        }),
      404,
      "Record not found",
    ],
    [
      "a role that may only view the file's record",
      async (fileId) =>
        (await signIn(server, warehouseEmail)).call("api/fileMove", {
          file_id: fileId,
          target_document_id: (await firstHit(admin, "location"))._id,
          target_entity: "location",
        }),
      409,
      "Your role can view but not change Order records",
    ],
    [
      "a role that may only view the target",
      async (fileId) =>
        (await signIn(server, salesEmail)).call("api/fileMove", {
          file_id: fileId,
          target_document_id: (await firstHit(admin, "item"))._id,
          target_entity: "item",
        }),
      409,
      "Your role can view but not change Item records",
    ],
  ];
  for (const [name, send, status, error] of refusals) {
    test(`refuses ${name} with ${status} and leaves the file where it was`, async () => {
      const { documentId, fileId } = await uploadTo("order", `stays-${status}.txt`);
      const before = await filesOf(documentId);
      assert.deepEqual(await send(fileId), { status, body: { error } });
      assert.deepEqual(await filesOf(documentId), before);
    });
  }

  test("hides a file on a record the caller may not see", async () => {
    const { documentId, fileId } = await uploadTo("contact", "private.txt");
    const warehouse = await signIn(server, warehouseEmail);
    const answer = await warehouse.call("api/fileMove", {
      file_id: fileId,
      target_document_id: (await firstHit(admin, "location"))._id,
      target_entity: "location",
    });
    assert.deepEqual(answer, { status: 404, body: { error: "File not found" } });
    assert.ok((await filesOf(documentId)).includes("private.txt"));
  });
});

describe("box frame reads", () => {
  test("dialogueFetchLast answers null for a record without notes, 404 for one the caller may not see", async () => {
    const order = await firstHit(admin, "order");
    assert.deepEqual(await admin.ok("api/dialogueFetchLast", { document_id: order._id }), {
      dialogue_doc: null,
    });
    const warehouse = await signIn(server, warehouseEmail);
    const contact = await firstHit(admin, "contact");
    assert.equal((await warehouse.call("api/dialogueFetchLast", { document_id: contact._id })).status, 404);
  });
});
