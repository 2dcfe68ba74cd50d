import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  type Body,
  type StartedServer,
  salesEmail,
  signIn,
  startServer,
  type UserClient,
  warehouseEmail,
} from "./client.ts";

let server: StartedServer;
let admin: UserClient;
let dataDir: string;
before(async () => {
  dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-documents-"));
  server = await startServer({ dataDir });
  admin = await signIn(server);
});
after(async () => {
  await server.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
});

async function firstHit(entity: string): Promise<Body> {
  const answer = await admin.ok("api/getLookup", { lookup: { lookup_entity: entity } });
  return answer.results.hits[0];
}

function withoutBoxConfig(record: Body): Body {
  const { box_config: _, ...rest } = record;
  return rest;
}

describe("records", () => {
  test("crudFetch answers the record with its layout", async () => {
    const hit = await firstHit("order");
    const record = await admin.ok("api/crudFetch", { document_id: hit._id, entity: "order" });
    assert.equal(record._id, hit._id);
    assert.ok(Array.isArray(record.order_lines) && record.order_lines.length > 0);
    assert.ok(Array.isArray(record.box_config.workspaceSchema.sections));
    assert.equal(record.created_by.user_full_name.length > 0, true);
  });

  const missing: [string, () => Promise<Body>][] = [
    ["an unknown id", async () => ({ document_id: "nope", entity: "order" })],
    ["the wrong entity", async () => ({ document_id: (await firstHit("order"))._id, entity: "company" })],
  ];
  for (const [name, body] of missing) {
    test(`crudFetch of ${name} is 404`, async () => {
      assert.deepEqual(await admin.call("api/crudFetch", await body()), {
        status: 404,
        body: { error: "Record not found" },
      });
    });
  }

  test("new record: crudFetchId, temp until saved, then listed, numbered and searchable", async () => {
    const company = await firstHit("company");
    const { document_id } = await admin.ok("api/crudFetchId", {
      entity: "contact",
      document: { contact_company: company._id, contact_first_name: "Zelda", _id: "forged", temp: false },
    });
    assert.notEqual(document_id, "forged");
    const fresh = await admin.ok("api/crudFetch", { document_id, entity: "contact" });
    assert.equal(fresh.temp, true);
    assert.equal(fresh.contact_company._id, company._id, "a bare id becomes a reference");
    assert.equal(fresh.contact_company.company_name, company.company_name);
    assert.equal(
      (await admin.ok("api/searchMaster", { q: "Zelda" })).hits.length,
      0,
      "unsaved records are not found",
    );

    const edited = { ...withoutBoxConfig(fresh), contact_last_name: "Quillfeather", meta__active_tab: "x" };
    const { document: saved } = await admin.ok("api/crudEdit", { document: edited });
    assert.equal(saved.temp, false);
    assert.equal(saved.document_title, "Zelda Quillfeather");
    assert.match(saved.document_number, /^CT-\d+$/);
    assert.equal(saved.meta__active_tab, undefined, "view keys are never stored");
    assert.ok(saved.box_config.workspaceSchema);
    const hits = (await admin.ok("api/searchMaster", { q: "quillfeath" })).hits;
    assert.deepEqual(
      hits.map((h: Body) => h._id),
      [document_id],
    );
  });

  test("crudEdit of an unknown record is 404 and of a bad reference is 400", async () => {
    assert.equal((await admin.call("api/crudEdit", { document: { _id: "nope" } })).status, 404);
    const contact = await admin.ok("api/crudFetch", {
      document_id: (await firstHit("contact"))._id,
      entity: "contact",
    });
    const answer = await admin.call("api/crudEdit", {
      document: { ...contact, contact_company: "not-a-company" },
    });
    assert.deepEqual(answer, { status: 400, body: { error: '"contact_company" names no company record' } });
  });

  test("a reference sent as a record is resolved by its _id like an id text, and refused for another entity", async () => {
    const company = await admin.ok("api/crudFetch", {
      document_id: (await firstHit("company"))._id,
      entity: "company",
    });
    const contactId = (await firstHit("contact"))._id;
    const order = withoutBoxConfig(
      await admin.ok("api/crudFetch", { document_id: (await firstHit("order"))._id, entity: "order" }),
    );
    const forged = (id: string) => ({ _id: id, company_name: "Forged", document_title: "Forged" });

    for (const [path, body] of [
      ["api/crudEdit", { document: { ...order, order_customer: forged(contactId) } }],
      ["api/crudFetchId", { entity: "order", document: { order_customer: forged(contactId) } }],
      ["api/crudFetchId", { entity: "order", document: { order_customer: { company_name: "Forged" } } }],
    ] as const) {
      assert.deepEqual(
        await admin.call(path, body),
        { status: 400, body: { error: '"order_customer" names no company record' } },
        `${path} ${JSON.stringify(body)}`,
      );
    }
    const saved = await admin.ok("api/crudEdit", {
      document: { ...order, order_customer: forged(company._id) },
    });
    assert.equal(saved.document.document_title, company.company_name);
    assert.equal(saved.document.order_customer.company_name, company.company_name);
    assert.equal(saved.document.order_customer.document_title, company.document_title);
    // The list under the company (its parent) has the order.
    const { hits } = await admin.ok("api/searchMaster", { q: order.document_number, parentId: company._id });
    assert.deepEqual(
      hits.map((hit: Body) => hit._id),
      [order._id],
    );
  });

  test("selectedDocument answers the full record for a search hit", async () => {
    const [hit] = (await admin.ok("api/searchMaster", { q: "*", entity: "item" })).hits;
    const { doc } = await admin.ok("api/selectedDocument", {
      document_id: hit._id,
      document_model: hit.document_model,
    });
    assert.equal(doc._id, hit._id);
    assert.equal(typeof doc.item_price, "number");
    assert.equal(doc.box_config, undefined);
  });

  test("two people editing different fields of one record keep both changes", async () => {
    const sales = await signIn(server, salesEmail);
    const id = (await firstHit("company"))._id;
    const mine = await admin.ok("api/crudFetch", { document_id: id, entity: "company" });
    const theirs = await sales.ok("api/crudFetch", { document_id: id, entity: "company" });
    const [a, b] = await Promise.all([
      admin.ok("api/crudEdit", { document: { ...mine, company_phone: "(214) 555-0000" } }),
      sales.ok("api/crudEdit", { document: { ...theirs, company_notes: "Call before noon." } }),
    ]);
    const stored = await admin.ok("api/crudFetch", { document_id: id, entity: "company" });
    assert.equal(stored.company_phone, "(214) 555-0000");
    assert.equal(stored.company_notes, "Call before noon.");
    assert.equal(stored.document_revision, mine.document_revision + 2);
    assert.notEqual(a.document.document_revision, b.document.document_revision);

    // Both change the same field: the later save wins.
    await admin.ok("api/crudEdit", { document: { ...stored, company_city: "Plano" } });
    await sales.ok("api/crudEdit", { document: { ...stored, company_city: "Frisco" } });
    assert.equal(
      (await admin.ok("api/crudFetch", { document_id: id, entity: "company" })).company_city,
      "Frisco",
    );
  });
});

describe("rights", () => {
  test("a role that may only view a record cannot change it", async () => {
    const warehouse = await signIn(server, warehouseEmail);
    const order = await warehouse.ok("api/crudFetch", {
      document_id: (await firstHit("order"))._id,
      entity: "order",
    });
    const cases: [string, Body, number][] = [
      ["api/crudEdit", { document: { ...order, order_notes: "changed" } }, 409],
      ["api/crudFetchId", { entity: "order" }, 409],
      ["api/toggleLock", { document_id: order._id }, 409],
      ["api/crudFetchId", { entity: "contact" }, 404],
      ["api/crudFetch", { document_id: (await firstHit("contact"))._id, entity: "contact" }, 404],
    ];
    for (const [endpoint, body, status] of cases) {
      const answer = await warehouse.call(endpoint, body);
      assert.equal(answer.status, status, `${endpoint} ${JSON.stringify(body).slice(0, 60)}`);
      assert.equal(typeof answer.body.error, "string");
    }
    const contactHits = (await warehouse.ok("api/searchMaster", { q: "*", entity: "contact" })).hits;
    assert.deepEqual(contactHits, [], "search shows only visible entities");
  });
});

describe("search", () => {
  test("ranks matches and marks them in highlights and snippets", async () => {
    const item = await admin.ok("api/crudFetch", {
      document_id: (await firstHit("item"))._id,
      entity: "item",
    });
    const word = String(item.item_name).split(" ")[0];
    const { hits } = await admin.ok("api/searchMaster", { q: `${word.slice(0, 4)} ${item.item_sku}` });
    assert.equal(hits[0]._id, item._id);
    assert.equal(hits[0].id, item._id);
    assert.equal(hits[0].document_entity, "item");
    const fields = hits[0].highlights.map((h: Body) => h.field);
    assert.ok(fields.includes("document_title") && fields.includes("document_sub_title"));
    assert.ok(hits[0].highlights.every((h: Body) => h.snippet.includes("<mark>")));
  });

  test("narrows by entity, parent and tags", async () => {
    const company = await firstHit("company");
    const located = (
      await admin.ok("api/searchMaster", { q: "*", entity: "location", parentId: company._id })
    ).hits;
    assert.ok(located.length > 0);
    for (const hit of located) {
      const location = await admin.ok("api/crudFetch", { document_id: hit._id, entity: "location" });
      assert.equal(location.location_company._id, company._id);
    }
    const rush = (await admin.ok("api/searchMaster", { q: "*", entity: "order", tags: ["rush"] })).hits;
    assert.ok(rush.length > 0 && rush.every((h: Body) => h.document_tags.includes("rush")));
  });

  test("a name pasted with markup comes back as stored, with only the matched words marked", async () => {
    const { hits } = await admin.ok("api/searchMaster", { q: "cable sadd" });
    const pasted = hits.find((h: Body) => h.document_sub_title === "ELE-19000");
    assert.equal(pasted.document_title, "Cable Saddle <b>Heavy Duty</b> <i>3/4 in</i>");
    assert.deepEqual(
      pasted.highlights.find((h: Body) => h.field === "document_title"),
      {
        field: "document_title",
        snippet: "<mark>Cable</mark> <mark>Saddle</mark> <b>Heavy Duty</b> <i>3/4 in</i>",
      },
    );
  });

  const harmless = ['"', "NEAR(a b)", "'); DROP TABLE documents; --", "*", "   ", "a*b OR c"];
  for (const q of harmless) {
    test(`the query ${JSON.stringify(q)} is plain text`, async () => {
      assert.ok(Array.isArray((await admin.ok("api/searchMaster", { q })).hits));
    });
  }
});

describe("restart", () => {
  test("saved records survive a restart of the server", async () => {
    const order = await admin.ok("api/crudFetch", {
      document_id: (await firstHit("order"))._id,
      entity: "order",
    });
    const lines = [
      ...order.order_lines,
      { _id: "line-new", line_description: "Added line", line_quantity: 3, line_price: 2.5 },
      { _tempId: "tmp-1", temp: true, line_description: "Picked in a box", line_quantity: 1 },
    ];
    await admin.ok("api/crudEdit", {
      document: { ...order, order_lines: lines, order_notes: "kept across restart" },
    });
    const stop = await server.stop();
    assert.deepEqual(stop, { code: 0, signal: null }, "stops cleanly on SIGTERM");

    server = await startServer({ dataDir, demoPassword: "changed demo password" });
    assert.doesNotMatch(server.output(), /seeded/, "an existing data folder is not seeded again");
    assert.equal((await signIn(server, server.demoEmail, "changed demo password")).token.length > 0, true);
    admin = await signIn(server);
    const reloaded = await admin.ok("api/crudFetch", { document_id: order._id, entity: "order" });
    assert.equal(reloaded.order_notes, "kept across restart");
    assert.deepEqual(reloaded.order_lines.at(-2), lines.at(-2));
    const picked = reloaded.order_lines.at(-1);
    assert.equal(picked.line_description, "Picked in a box");
    assert.ok(
      typeof picked._id === "string" && picked._id.length > 0,
      "a row added in a box gets an id on save",
    );
    assert.equal(picked._tempId, undefined);
    assert.equal(picked.temp, undefined);
  });
});
