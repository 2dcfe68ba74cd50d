import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import {
  type Body,
  type StartedServer,
  signIn,
  startServer,
  type UserClient,
  warehouseEmail,
} from "./client.ts";

let server: StartedServer;
let admin: UserClient;
before(async () => {
  server = await startServer();
  admin = await signIn(server);
});
after(() => server.stop());

const orders = { lookup_section: "Sales", lookup_entity: "order" };

async function openLookup(lookup: Body = orders): Promise<Body> {
  return admin.ok("api/getLookup", { lookup });
}

async function filtered(filter: Body): Promise<Body> {
  const { lookupDoc } = await openLookup();
  const update = await admin.ok("api/updateLookup", { lookup: lookupDoc, filter, clear: false });
  return openLookup(update.lookupDoc);
}

describe("user configuration", () => {
  test("names the menu, entities and user, and reopens the last lookup", async () => {
    const config = await admin.ok("api/userConfig");
    assert.equal(config.menuDoc.menu_default_section, "Sales");
    assert.equal(config.entityMap.order, "Order");
    assert.equal(config.defaultTZ, "America/Chicago");
    assert.ok(Array.isArray(config.globalSelects.order_status));
    assert.equal(typeof config.currentUserId, "string");
    const { lookupDoc } = await openLookup({ lookup_section: "Warehouse", lookup_entity: "item" });
    assert.deepEqual((await admin.ok("api/userConfig")).lookupDoc, lookupDoc);
  });

  test("a role sees only its entities in the menu and lookups", async () => {
    const warehouse = await signIn(server, warehouseEmail);
    const config = await warehouse.ok("api/userConfig");
    const entities = config.menuDoc.menu_configs.flatMap((s: Body) =>
      s.menu_section_entities.map((e: Body) => e.menu_entity),
    );
    assert.ok(!entities.includes("contact"));
    assert.equal(config.entityMap.contact, undefined);
    const refused = await warehouse.call("api/getLookup", { lookup: { lookup_entity: "contact" } });
    assert.equal(refused.status, 404);
    const mine = await admin.ok("api/getLookup", { lookup: orders });
    assert.equal(
      (await warehouse.call("api/getLookup", { lookup: mine.lookupDoc })).status,
      404,
      "another user's lookup",
    );
  });
});

describe("lookup pages", () => {
  test("a partial lookup is completed and answers the first page", async () => {
    const answer = await openLookup();
    assert.equal(answer.lookupDoc.lookup_entity, "order");
    assert.equal(answer.lookupDoc.lookup_page, 0);
    assert.equal(typeof answer.lookupDoc._id, "string");
    assert.ok(
      answer.tableColumns.length > 0 && answer.tableFilters.length > 0 && answer.tableSortings.length > 0,
    );
    assert.ok(answer.quorvelViewTypes.some((t: Body) => t.quorvel_view_style === "table_view"));
    const { hits, hits_pages, hits_count } = answer.results;
    assert.equal(hits.length, 25);
    assert.equal(hits_pages, Math.ceil(hits_count / 25));
    const dates = hits.map((h: Body) => h.order_date);
    assert.deepEqual(dates, [...dates].sort().reverse(), "newest first");
    assert.ok(
      hits.every((h: Body) => h._id && h.document_number && h.order_lines === undefined),
      "rows carry list fields only",
    );
  });

  test("paging moves through the list without repeats and stays within bounds", async () => {
    const first = await openLookup();
    const pages = first.results.hits_pages;
    const second = await admin.ok("api/pageLookup", { lookup: { ...first.lookupDoc, lookup_page: 1 } });
    assert.equal(second.lookupDoc.lookup_page, 1);
    assert.equal(second.results, undefined, "paging answers the lookup only");
    const page2 = await openLookup(second.lookupDoc);
    const ids = new Set(first.results.hits.map((h: Body) => h._id));
    assert.ok(page2.results.hits.every((h: Body) => !ids.has(h._id)));

    const last = await openLookup({ ...first.lookupDoc, lookup_page: pages - 1 });
    assert.equal(last.results.hits.length, first.results.hits_count - (pages - 1) * 25);
    const beyond = await admin.ok("api/pageLookup", {
      lookup: { ...first.lookupDoc, lookup_page: pages + 5 },
    });
    assert.equal(beyond.lookupDoc.lookup_page, pages - 1, "a page past the end is the last page");
    const refused = await admin.call("api/pageLookup", { lookup: { ...first.lookupDoc, lookup_page: -1 } });
    assert.equal(refused.status, 400);
  });

  test("an unknown lookup id is 404", async () => {
    const answer = await admin.call("api/getLookup", { lookup: { _id: "no-such-lookup" } });
    assert.deepEqual(answer, { status: 404, body: { error: "Lookup not found" } });
  });
});

describe("filters and sorting", () => {
  test("filters narrow the list server-side", async () => {
    const all = (await openLookup()).results.hits_count;
    const cases: [Body, (hit: Body) => boolean][] = [
      [{ order_status: ["open", "picking"] }, (h) => ["open", "picking"].includes(h.order_status)],
      [{ order_status: "draft" }, (h) => h.order_status === "draft"],
      [{ document_number: "so-1001" }, (h) => h.document_number.startsWith("SO-1001")],
    ];
    for (const [filter, holds] of cases) {
      const answer = await filtered(filter);
      assert.ok(answer.results.hits_count > 0 && answer.results.hits_count < all, JSON.stringify(filter));
      assert.ok(answer.results.hits.every(holds), JSON.stringify(filter));
      assert.deepEqual(answer.filterDoc, filter);
    }
  });

  test("a picked record and a date range filter by reference and by whole days", async () => {
    const first = (await filtered({})).results.hits[0];
    const byCustomer = await filtered({ order_customer: first.order_customer });
    assert.ok(byCustomer.results.hits.every((h: Body) => h.order_customer._id === first.order_customer._id));
    const day = first.order_date.slice(0, 10);
    const byDay = await filtered({
      order_date: { from: `${day}T17:00:00.000Z`, to: `${day}T17:00:00.000Z` },
    });
    assert.ok(byDay.results.hits.some((h: Body) => h._id === first._id));
    assert.ok(byDay.results.hits.every((h: Body) => h.order_date.startsWith(day)));
  });

  test("the same filter again reports no_changes; a change resets to page 0", async () => {
    const start = await openLookup();
    const moved = await openLookup({ ...start.lookupDoc, lookup_page: 2 });
    const changed = await admin.ok("api/updateLookup", {
      lookup: moved.lookupDoc,
      filter: { order_status: "open" },
      clear: false,
    });
    assert.equal(changed.no_changes, false);
    assert.equal(changed.lookupDoc.lookup_page, 0);
    const same = await admin.ok("api/updateLookup", {
      lookup: changed.lookupDoc,
      filter: { order_status: "open", order_po_number: "", document_number: null },
      clear: false,
    });
    assert.equal(same.no_changes, true, "empty values are dropped before comparing");
    const cleared = await admin.ok("api/updateLookup", {
      lookup: changed.lookupDoc,
      filter: {},
      clear: true,
    });
    assert.equal(cleared.no_changes, false);
    assert.deepEqual((await openLookup(cleared.lookupDoc)).filterDoc, {});
  });

  test("sorting by a chosen key and direction", async () => {
    const ascending = await filtered({ lookup_sort_key: "order_total", lookup_sort_direction: 1 });
    const totals = ascending.results.hits.map((h: Body) => h.order_total);
    assert.deepEqual(
      totals,
      [...totals].sort((a, b) => a - b),
    );
    const descending = await filtered({ lookup_sort_key: "order_total" });
    assert.ok(descending.results.hits[0].order_total >= totals.at(-1), "no direction sorts descending");
  });

  const refused: [Body, string][] = [
    [{ no_such_field: "x" }, 'Unknown filter "no_such_field"'],
    [{ lookup_sort_key: "body) --" }, 'Cannot sort by "body) --"'],
    [{ lookup_sort_key: "order_total", lookup_sort_direction: 2 }, '"lookup_sort_direction" must be 1 or -1'],
    [{ order_status: { $ne: 1 } }, 'Filter "order_status" needs a value or a list of values'],
    [{ order_customer: "abc" }, 'Filter "order_customer" needs a record'],
    [{ order_date: { from: "yesterday" } }, '"order_date" needs dates'],
    [{ inactive: "yes" }, 'Filter "inactive" needs true or false'],
  ];
  for (const [filter, error] of refused) {
    test(`refuses the filter ${JSON.stringify(filter)}`, async () => {
      const { lookupDoc } = await openLookup();
      assert.deepEqual(await admin.call("api/updateLookup", { lookup: lookupDoc, filter, clear: false }), {
        status: 400,
        body: { error },
      });
    });
  }

  test("text filters are values, not SQL", async () => {
    const answer = await filtered({ document_number: "' OR 1=1 --" });
    assert.equal(answer.results.hits_count, 0);
    assert.deepEqual(answer.results.hits, []);
  });
});

describe("view styles", () => {
  test("switches to an offered style and refuses others", async () => {
    const { lookupDoc } = await openLookup({ lookup_section: "Warehouse", lookup_entity: "location" });
    const map = await admin.ok("api/setLookupViewStyle", {
      lookup_id: lookupDoc._id,
      view_style: "map_view",
    });
    assert.equal(map.lookupDoc.lookup_view_style, "map_view");
    assert.equal((await openLookup(map.lookupDoc)).lookupDoc.lookup_view_style, "map_view");
    const refused = await admin.call("api/setLookupViewStyle", {
      lookup_id: lookupDoc._id,
      view_style: "card_view",
    });
    assert.equal(refused.status, 400);
  });
});
