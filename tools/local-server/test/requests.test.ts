import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { post, type StartedServer, signIn, startServer, type UserClient } from "./client.ts";

let server: StartedServer;
let admin: UserClient;
let appDir: string;
before(async () => {
  appDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-app-"));
  fs.writeFileSync(path.join(appDir, "index.html"), "<!doctype html><title>Quorvel</title>");
  server = await startServer({ appDir });
  admin = await signIn(server);
});
after(async () => {
  await server.stop();
  fs.rmSync(appDir, { recursive: true, force: true });
});

async function raw(path: string, init: RequestInit) {
  const response = await fetch(server.baseUrl + path, init);
  return { status: response.status, body: (await response.json()) as { error?: string } };
}

describe("malformed requests", () => {
  const json = (token: string) => ({ "Content-Type": "application/json", Authorization: `Bearer ${token}` });

  test("a body that is not JSON is 400", async () => {
    const answer = await raw("api/userConfig", {
      method: "POST",
      headers: json(admin.token),
      body: '{"lookup":',
    });
    assert.deepEqual(answer, { status: 400, body: { error: "The request body is not valid JSON" } });
  });

  test("a JSON list instead of an object is 400", async () => {
    const answer = await raw("api/userConfig", { method: "POST", headers: json(admin.token), body: "[1,2]" });
    assert.deepEqual(answer, { status: 400, body: { error: "The request body must be a JSON object" } });
  });

  test("a body over the size limit is 413", async () => {
    const body = JSON.stringify({ document: { _id: "x", filler: "x".repeat(2 * 1024 * 1024) } });
    const answer = await raw("api/crudEdit", { method: "POST", headers: json(admin.token), body });
    assert.equal(answer.status, 413);
    assert.match(answer.body.error ?? "", /larger than/);
  });

  const unknown: [string, string][] = [
    ["POST", "api/noSuchEndpoint"],
    ["GET", "api/userConfig"],
    ["GET", ""],
    ["POST", "other/path"],
  ];
  for (const [method, path] of unknown) {
    test(`${method} /${path} is 404 with an error text`, async () => {
      const answer = await raw(path, {
        method,
        headers: json(admin.token),
        body: method === "GET" ? undefined : "{}",
      });
      assert.equal(answer.status, 404);
      assert.match(answer.body.error ?? "", /Unknown endpoint/);
    });
  }

  const illTyped: [string, object, string][] = [
    ["api/getLookup", {}, '"lookup" must be an object'],
    ["api/getLookup", { lookup: "orders" }, '"lookup" must be an object'],
    [
      "api/getLookup",
      { lookup: { lookup_entity: "order", lookup_page: -1 } },
      '"lookup_page" must be a whole number from 0',
    ],
    [
      "api/getLookup",
      { lookup: { lookup_entity: "order", lookup_page: 1.5 } },
      '"lookup_page" must be a whole number from 0',
    ],
    ["api/updateLookup", { lookup: { lookup_entity: "order" }, filter: [] }, '"filter" must be an object'],
    [
      "api/updateLookup",
      { lookup: { lookup_entity: "order" }, filter: {}, clear: "yes" },
      '"clear" must be true or false',
    ],
    ["api/setLookupViewStyle", { view_style: "table_view" }, '"lookup_id" must be a non-empty text'],
    ["api/searchMaster", {}, '"q" must be a text'],
    ["api/searchMaster", { q: "a", tags: "rush" }, '"tags" must be a list of texts'],
    ["api/crudFetch", { entity: "order" }, '"document_id" must be a non-empty text'],
    ["api/crudFetch", { document_id: 7, entity: "order" }, '"document_id" must be a non-empty text'],
    ["api/crudEdit", { document: "x" }, '"document" must be an object'],
    ["api/crudEdit", { document: {} }, '"_id" must be a non-empty text'],
    ["api/crudFetchId", { document: {} }, '"entity" must be a non-empty text'],
    ["api/crudFetchId", { entity: "order", document: [1] }, '"document" must be an object'],
    ["api/toggleLock", {}, '"document_id" must be a non-empty text'],
    ["api/getLookup", { lookup: { _id: { $ne: null } } }, '"lookup._id" must be a text'],
    ["api/pageLookup", { lookup: { _id: 7 } }, '"lookup._id" must be a text'],
  ];
  for (const [path, body, error] of illTyped) {
    test(`${path} ${JSON.stringify(body)} is 400: ${error}`, async () => {
      assert.deepEqual(await admin.call(path, body), { status: 400, body: { error } });
    });
  }

  test("a body nested deeper than 64 levels is 400, and nothing is made of it", async () => {
    const nested = (depth: number) => `${"[".repeat(depth)}${"]".repeat(depth)}`;
    const before = await admin.ok("api/crudFetchId", { entity: "order" });
    for (const depth of [63, 1100]) {
      const answer = await raw("api/crudFetchId", {
        method: "POST",
        headers: json(admin.token),
        body: `{"entity":"order","document":{"order_notes":${nested(depth)}}}`,
      });
      assert.deepEqual(answer, {
        status: 400,
        body: { error: "The request body is nested deeper than 64 levels" },
      });
    }
    const after = await admin.ok("api/crudFetchId", { entity: "order" });
    const number = async (id: string) =>
      (await admin.ok("api/crudFetch", { document_id: id, entity: "order" })).document_number as string;
    const sequence = (text: string) => Number(text.replace(/\D/g, ""));
    assert.equal(sequence(await number(after.document_id)), sequence(await number(before.document_id)) + 1);
    // 64 levels in all (the body object, "document" and 62 lists) are taken.
    const deepest = await raw("api/crudFetchId", {
      method: "POST",
      headers: json(admin.token),
      body: `{"entity":"order","document":{"order_notes":${nested(62)}}}`,
    });
    assert.equal(deepest.status, 200);
  });

  test("api/auth needs no token but still checks its fields", async () => {
    assert.equal((await post(server, "api/auth", "{oops")).status, 400);
  });
});

describe("built front end", () => {
  test("is served under /app/ from the same origin as the API", async () => {
    const response = await fetch(`${server.baseUrl}app/`);
    assert.equal(response.status, 200);
    assert.match(response.headers.get("content-type") ?? "", /text\/html/);
    assert.match(await response.text(), /<title>Quorvel<\/title>/);
    assert.equal((await fetch(`${server.baseUrl}app/missing.js`)).status, 404);
  });
});
