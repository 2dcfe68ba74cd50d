import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import {
  type Body,
  joinWorkspace,
  otherSalesEmail,
  type StartedServer,
  salesEmail,
  signIn,
  startServer,
  type UserClient,
  warehouseEmail,
} from "./client.ts";

let server: StartedServer;
let admin: UserClient;
let sales: UserClient;
let warehouse: UserClient;
const sockets: { socket: { disconnect(): void } }[] = [];

before(async () => {
  server = await startServer();
  admin = await signIn(server);
  sales = await signIn(server, salesEmail);
  warehouse = await signIn(server, warehouseEmail);
});
after(async () => {
  for (const { socket } of sockets) socket.disconnect();
  await server.stop();
});

async function join(user: UserClient) {
  const live = await joinWorkspace(server, user.token);
  sockets.push(live);
  return live;
}

// Each test takes records of its own: saves reorder the lists, so their first pages are read once.
const firstPages = new Map<string, Promise<Body[]>>();

/** The record at `index` of the entity's first list page as it was at the start, fetched whole. */
async function recordAt(entity: string, index: number, user = admin): Promise<Body> {
  if (!firstPages.has(entity)) {
    const page = admin.ok("api/getLookup", { lookup: { lookup_entity: entity } });
    firstPages.set(
      entity,
      page.then((answer) => answer.results.hits),
    );
  }
  const hit = (await firstPages.get(entity))?.[index];
  assert.ok(hit, `the first ${entity} page has a row ${index}`);
  return user.ok("api/crudFetch", { document_id: hit._id, entity });
}

async function save(record: Body, changes: Body, user = admin): Promise<Body> {
  const { box_config: _config, ...document } = record;
  return (await user.ok("api/crudEdit", { document: { ...document, ...changes } })).document;
}

async function staffId(user: UserClient): Promise<string> {
  return (await user.ok("api/userConfig")).currentUserId;
}

describe("notes", () => {
  test("are posted as trimmed plain text and read back newest first, ten to a page", async () => {
    const order = await recordAt("order", 0);
    for (let n = 1; n <= 10; n += 1) {
      await admin.ok("api/postDialogue", {
        document_id: order._id,
        dialogue_html: `note ${n}`,
        entity: "order",
      });
    }
    const answer = await admin.ok("api/postDialogue", {
      document_id: order._id,
      dialogue_html: "  <b>bold?</b>\n<script>x</script>  ",
      entity: "order",
    });
    assert.equal(answer.dialogue_pages, 2);
    assert.equal(answer.dialogue_docs.length, 10);
    assert.equal(answer.dialogue_docs[0].dialogue_html, "<b>bold?</b>\n<script>x</script>");
    assert.deepEqual(answer.dialogue_docs[0].created_by, { user_full_name: "Avery Quinn", user_code: "AQ" });

    const second = await admin.ok("api/dialogueFetch", { document_id: order._id, page: 1 });
    assert.deepEqual(
      [
        second.dialogue_page,
        second.dialogue_pages,
        second.dialogue_docs.map((note: Body) => note.dialogue_html),
      ],
      [1, 2, ["note 1"]],
    );
    const last = await admin.ok("api/dialogueFetchLast", { document_id: order._id });
    assert.equal(last.dialogue_doc._id, answer.dialogue_docs[0]._id);
  });

  test("reach the record's boxes in other windows, not the poster's", async () => {
    const order = await recordAt("order", 1);
    const poster = await join(admin);
    const other = await join(sales);
    await admin.ok("api/postDialogue", {
      document_id: order._id,
      dialogue_html: "call back",
      entity: "order",
    });
    const patch = await other.next("emitWorkspacePatch", (p) => p.workspaceId === order._id);
    assert.equal(patch.patch.dialogue_doc.dialogue_html, "call back");
    assert.equal(patch.dirty, false);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(!poster.names().includes("emitWorkspacePatch"));
  });

  for (const [name, body, status] of [
    ["an empty note", { dialogue_html: " \n " }, 400],
    ["a note that is not text", { dialogue_html: 5 }, 400],
    ["a page that is not a whole number", { page: -1 }, 400],
  ] as const) {
    test(`${name} is refused`, async () => {
      const order = await recordAt("order", 0);
      const path = "page" in body ? "api/dialogueFetch" : "api/postDialogue";
      assert.equal((await admin.call(path, { document_id: order._id, ...body })).status, status);
    });
  }

  test("are neither read nor posted by a user who may not see the record", async () => {
    const contact = await recordAt("contact", 0);
    await admin.ok("api/postDialogue", {
      document_id: contact._id,
      dialogue_html: "private",
      entity: "contact",
    });
    assert.equal((await warehouse.call("api/dialogueFetch", { document_id: contact._id })).status, 404);
    const post = await warehouse.call("api/postDialogue", { document_id: contact._id, dialogue_html: "hi" });
    assert.equal(post.status, 404);
    assert.equal((await admin.ok("api/dialogueFetch", { document_id: contact._id })).dialogue_docs.length, 1);
  });
});

describe("tasks", () => {
  test("are added, edited and removed; the record's next reminder follows, live and in its lists", async () => {
    const order = await recordAt("order", 10);
    assert.deepEqual((await admin.ok("api/remindersFetch", { reminder_document_id: order._id })).hits, []);
    const maya = await staffId(sales);
    const mayaLive = await join(sales);
    const edit = (reminders: Body[]) =>
      admin.ok("api/remindersEdit", { reminders, reminder_document_id: order._id, reminder_entity: "order" });

    const later = "2031-05-02T15:00:00.000Z";
    const sooner = "2031-05-01T09:30:00.000Z";
    await edit([
      { _id: null, reminder_due_date: later, reminder_assigned_staff: null, reminder_details: "ship" },
      // The server keeps its own copy of the assignee, whatever name the client sent.
      {
        _id: null,
        reminder_due_date: sooner,
        reminder_assigned_staff: { _id: maya, user_full_name: "Someone Else" },
        reminder_details: "call",
      },
    ]);
    const stored = (await admin.ok("api/remindersFetch", { reminder_document_id: order._id })).hits;
    assert.deepEqual(
      stored.map((r: Body) => [
        r.reminder_due_date,
        r.reminder_details,
        r.reminder_assigned_staff?.user_code,
      ]),
      [
        [sooner, "call", "MO"],
        [later, "ship", undefined],
      ],
    );
    const patch = await mayaLive.next("emitWorkspacePatch", (p) => p.workspaceId === order._id);
    assert.equal(patch.patch.document_next_reminder_date, sooner);
    assert.deepEqual(patch.patch.document_next_reminder_staff, {
      _id: maya,
      user_full_name: "Maya Ortiz",
      user_code: "MO",
      document_title: "Maya Ortiz",
    });
    const mine = (await sales.ok("api/remindersFetchAll")).hits;
    assert.ok(mine.some((hit: Body) => hit.reminder_document_id === order._id));

    await edit([
      { ...stored[0], inactive: true },
      { ...stored[1], reminder_details: "ship today" },
    ]);
    const after = await admin.ok("api/crudFetch", { document_id: order._id, entity: "order" });
    assert.deepEqual(
      [
        after.document_next_reminder_date,
        after.document_next_reminder_staff,
        after.document_next_dialogue_notes,
      ],
      [later, null, "ship today"],
    );
    assert.equal((await admin.ok("api/remindersFetch", { reminder_document_id: order._id })).hits.length, 1);
  });

  test("of another record, with a bad date or an unknown assignee are refused and nothing is stored", async () => {
    const [one, two] = [await recordAt("order", 11), await recordAt("order", 12)];
    await admin.ok("api/remindersEdit", {
      reminders: [{ _id: null, reminder_due_date: "2031-01-01T00:00:00Z", reminder_details: "x" }],
      reminder_document_id: one._id,
      reminder_entity: "order",
    });
    const [foreign] = (await admin.ok("api/remindersFetch", { reminder_document_id: one._id })).hits;
    for (const [reminder, status] of [
      [{ ...foreign, reminder_details: "stolen" }, 404],
      [{ _id: null, reminder_due_date: "next tuesday" }, 400],
      [{ _id: null, reminder_due_date: null, reminder_assigned_staff: { _id: "nobody" } }, 400],
    ] as const) {
      const answer = await admin.call("api/remindersEdit", {
        reminders: [{ _id: null, reminder_due_date: "2031-02-02T00:00:00Z" }, reminder],
        reminder_document_id: two._id,
        reminder_entity: "order",
      });
      assert.equal(answer.status, status, JSON.stringify(reminder));
    }
    assert.deepEqual((await admin.ok("api/remindersFetch", { reminder_document_id: two._id })).hits, []);
    assert.equal(
      (await admin.ok("api/remindersFetch", { reminder_document_id: one._id })).hits[0].reminder_details,
      "x",
    );
  });

  test("need the right to change the record", async () => {
    const order = await recordAt("order", 13);
    const answer = await warehouse.call("api/remindersEdit", {
      reminders: [{ _id: null, reminder_due_date: "2031-01-01T00:00:00Z" }],
      reminder_document_id: order._id,
      reminder_entity: "order",
    });
    assert.equal(answer.status, 409);
  });
});

describe("snapshots", () => {
  test("every save keeps a version; each is marked against the one before it", async () => {
    const company = await recordAt("company", 3);
    const kept = async () =>
      (await admin.ok("api/snapshotsFetch", { document_id: company._id, page: 0 })).snapshot_docs;
    const before = await kept();
    const first = await save(company, { company_phone: "555-0101" }, sales);
    await save(first, { company_phone: "555-0102", company_email: "" });

    const list = await admin.ok("api/snapshotsFetch", { document_id: company._id, page: 0 });
    assert.deepEqual([list.snapshot_page, list.snapshot_pages], [0, 1]);
    assert.deepEqual(list.snapshot_docs.slice(2), before);
    const [newest, oldest] = list.snapshot_docs;
    assert.deepEqual(
      [newest.created_by.user_full_name, oldest.created_by.user_full_name],
      ["Avery Quinn", "Maya Ortiz"],
    );
    assert.ok(Date.parse(newest.created_date) >= Date.parse(oldest.created_date));

    const stored = await admin.ok("api/snapshotFetch", { snapshot_id: newest._id });
    assert.equal(stored.data.company_phone, "555-0101");
    // The description is made from the phone among other fields.
    assert.deepEqual(stored.diff, { company_phone: "changed", document_description: "changed" });
    assert.deepEqual([stored.older_id, stored.newer_id], [oldest._id, null]);
    const older = await admin.ok("api/snapshotFetch", { snapshot_id: oldest._id });
    assert.deepEqual([older.data.company_phone, older.newer_id], [company.company_phone, newest._id]);

    const live = await admin.ok("api/snapshotFetch", { document_id: company._id, entity: "company" });
    assert.equal(live.data.company_phone, "555-0102");
    assert.equal(live.diff.company_phone, "changed");
    assert.equal(live.older_id, newest._id);
    assert.deepEqual([live.created_date, live.created_by, live.newer_id], [null, null, null]);
  });

  test("mark list rows and show removed ones again", async () => {
    const order = await recordAt("order", 14);
    const [kept, gone, ...rest] = order.order_lines;
    assert.ok(kept && gone, "the seed gives orders at least two lines");
    await save(order, {
      order_lines: [{ ...kept, line_quantity: Number(kept.line_quantity) + 1 }, ...rest],
    });
    const live = await admin.ok("api/snapshotFetch", { document_id: order._id, entity: "order" });
    assert.equal(live.array_summaries.order_lines, "changed");
    assert.equal(live.diff[`order_lines[${kept._id}].line_quantity`], "changed");
    assert.equal(live.diff[`order_lines[${gone._id}]`], "removed");
    assert.deepEqual(
      live.data.order_lines.slice(0, 2).map((line: Body) => [line._id, line._snapshot_removed ?? false]),
      [
        [kept._id, false],
        [gone._id, true],
      ],
    );
  });

  test("a record never saved has none; a user who may not see a record gets none", async () => {
    const { document_id } = await admin.ok("api/crudFetchId", { entity: "company", document: {} });
    assert.deepEqual((await admin.ok("api/snapshotsFetch", { document_id })).snapshot_docs, []);
    const contact = await recordAt("contact", 1);
    assert.equal((await warehouse.call("api/snapshotsFetch", { document_id: contact._id })).status, 404);
  });

  for (const [body, status] of [
    [{ snapshot_id: "not-a-snapshot" }, 400],
    [{ snapshot_id: "nope@1" }, 404],
    [{ document_id: "nope", entity: "order" }, 404],
  ] as const) {
    test(`snapshotFetch ${JSON.stringify(body)} is ${status}`, async () => {
      assert.equal((await admin.call("api/snapshotFetch", body)).status, status);
    });
  }
});

describe("sharing", () => {
  test("sends a record to staff, whose link count rises live; the sender sees when it was opened", async () => {
    const order = await recordAt("order", 15);
    const maya = await staffId(sales);
    const dean = await signIn(server, otherSalesEmail);
    const mayaLive = await join(sales);
    const before = (await sales.ok("api/userConfig")).linkCount;
    const boxData = {
      link_entity: "order",
      link_document_id: order._id,
      link_message: "",
      link_users: [{ _id: maya }, { _id: await staffId(dean) }, { _id: maya }],
      title: order.document_title,
    };
    const answer = await admin.ok("api/linkEdit", { boxData });
    assert.deepEqual(answer.link_docs.map((link: Body) => link.link_user.user_full_name).sort(), [
      "Dean Whitfield",
      "Maya Ortiz",
    ]);
    assert.deepEqual(await mayaLive.next("emitUserUpdate"), {
      action: { label: "linkCount", count: before + 1 },
    });

    const link = (await sales.ok("api/linksFetch")).hits.find(
      (hit: Body) => hit.link_document_id === order._id,
    );
    assert.equal(link.link_message, "");
    await sales.ok("api/linkSeen", { link_id: link._id });
    const shares = (
      await admin.ok("api/linkFetch", { document_id: order._id, options: { link_entity: "order" } })
    ).link_docs;
    const mine = shares.find((share: Body) => share._id === link._id);
    assert.equal(typeof mine.link_seen_date, "string");
    assert.equal(mine.created_by.user_full_name, "Avery Quinn");
    assert.equal(shares.find((share: Body) => share._id !== link._id).link_seen_date, null);
  });

  test("to a user who may not see the record is refused whole, with the reason", async () => {
    const contact = await recordAt("contact", 2);
    const answer = await admin.call("api/linkEdit", {
      boxData: {
        link_entity: "contact",
        link_document_id: contact._id,
        link_message: "have a look",
        link_users: [{ _id: await staffId(sales) }, { _id: await staffId(warehouse) }],
        title: contact.document_title,
      },
    });
    assert.deepEqual(answer, {
      status: 409,
      body: { error: "Not shared: Luis Brenner may not see Contact records" },
    });
    assert.deepEqual(
      (await admin.ok("api/linkFetch", { document_id: contact._id, options: { link_entity: "contact" } }))
        .link_docs,
      [],
    );
  });

  test("needs a recipient, and the sender must see the record", async () => {
    const contact = await recordAt("contact", 3);
    const boxData = {
      link_entity: "contact",
      link_document_id: contact._id,
      link_message: "",
      link_users: [],
    };
    assert.equal((await admin.call("api/linkEdit", { boxData })).status, 400);
    const users = [{ _id: await staffId(admin) }];
    assert.equal(
      (await warehouse.call("api/linkEdit", { boxData: { ...boxData, link_users: users } })).status,
      404,
    );
  });

  test("staff are found by name for the pickers", async () => {
    const { hits } = await warehouse.ok("api/searchMaster", { q: "maya", entity: "staff" });
    assert.deepEqual(
      hits.map((hit: Body) => [hit.document_title, hit.user_code, hit.document_entity]),
      [["Maya Ortiz", "MO", "staff"]],
    );
    assert.equal((await admin.ok("api/searchMaster", { q: "*", entity: "staff" })).hits.length, 5);
  });
});

describe("flags", () => {
  test("are muted by each user for themselves; the new list reaches their windows as a patch", async () => {
    const [flagged] = (await admin.ok("api/flagsFetch")).hits;
    const documentId = flagged.flag_document_id;
    const fetchFlags = (user: UserClient) =>
      user.ok("api/flagFetch", { document_id: documentId, options: { flag_document_entity: "order" } });
    const [flag] = (await fetchFlags(sales)).flags;
    assert.deepEqual([flag.flag_message, flag.flag_muted_at], [flagged.flag_message, null]);

    const salesLive = await join(sales);
    const adminLive = await join(admin);
    const toggle = { flag_id: flag._id, flag_document_entity: "order", flag_document_id: documentId };
    assert.deepEqual(await sales.ok("api/flagToggleMute", toggle), {});
    const patch = await salesLive.next("emitWorkspacePatch", (p) => p.workspaceId === documentId);
    assert.equal(typeof patch.patch.flag_docs[0].flag_muted_at, "string");
    assert.equal((await fetchFlags(admin)).flags[0].flag_muted_at, null);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(!adminLive.names().includes("emitWorkspacePatch"));

    await sales.ok("api/flagToggleMute", toggle);
    assert.equal((await fetchFlags(sales)).flags[0].flag_muted_at, null);
  });

  test("a record without a flag has none to mute", async () => {
    const company = await recordAt("company", 0);
    const body = { document_id: company._id, options: { flag_document_entity: "company" } };
    assert.deepEqual((await admin.ok("api/flagFetch", body)).flags, []);
    const toggle = { flag_id: company._id, flag_document_entity: "company", flag_document_id: company._id };
    assert.equal((await admin.call("api/flagToggleMute", toggle)).status, 404);
  });
});

describe("graph", () => {
  const groupsOf = async (user: UserClient, record: Body) =>
    Object.fromEntries(
      (await user.ok("api/buildGraph", { graph: record.document_graph })).graph_groups.map((group: Body) => [
        group.label,
        group.rows.map((row: Body) => row.id),
      ]),
    );

  test("groups the records a record names and those that name it", async () => {
    const order = await recordAt("order", 0);
    assert.deepEqual(order.document_graph, [{ entity: "order", id: order._id }]);
    const groups = await groupsOf(admin, order);
    assert.deepEqual(groups.Company, [order.order_customer._id]);
    assert.deepEqual(groups.Location, [order.order_ship_to._id]);
    const items = order.order_lines.map((line: Body) => line.line_item._id);
    assert.deepEqual(groups.Item, [...new Set(items)]);

    const company = await admin.ok("api/crudFetch", {
      document_id: order.order_customer._id,
      entity: "company",
    });
    const companyGroups = await groupsOf(admin, company);
    assert.ok(companyGroups.Order.includes(order._id));
    assert.ok(companyGroups.Contact.length > 0);
    const [row] = (await admin.ok("api/buildGraph", { graph: company.document_graph })).graph_groups[0].rows;
    assert.deepEqual(Object.keys(row).sort(), ["document_title", "entity", "entity_label", "id"]);
  });

  test("shows only records the caller may see", async () => {
    const order = await recordAt("order", 0);
    const company = await admin.ok("api/crudFetch", {
      document_id: order.order_customer._id,
      entity: "company",
    });
    assert.equal((await groupsOf(warehouse, company)).Contact, undefined);
    const contact = await recordAt("contact", 0);
    assert.deepEqual(await groupsOf(warehouse, contact), {});
  });

  for (const [graph, status] of [
    [[], 200],
    ["order", 400],
  ] as const) {
    test(`a graph of ${JSON.stringify(graph)} is ${status}`, async () => {
      assert.equal((await admin.call("api/buildGraph", { graph })).status, status);
    });
  }
});
