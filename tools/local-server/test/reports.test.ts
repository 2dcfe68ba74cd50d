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

// Reports against a seeded server: what the demo reports hold, where the workspace offers
// them, and the ticks of a pick sheet saved, refused and kept apart per order.

let server: StartedServer;
let admin: UserClient;
before(async () => {
  server = await startServer();
  admin = await signIn(server);
});
after(async () => {
  await server.stop();
});

async function firstHit(entity: string): Promise<Body> {
  const answer = await admin.ok("api/getLookup", { lookup: { lookup_entity: entity } });
  return answer.results.hits[0];
}

/** Every report the workspace offers: from the records' header menus and the lists' report menus. */
async function offeredReports(): Promise<{ name: string; documentId: string | null }[]> {
  const offered: { name: string; documentId: string | null }[] = [];
  for (const entity of ["order", "company", "item", "contact", "location"]) {
    const lookup = await admin.ok("api/getLookup", { lookup: { lookup_entity: entity } });
    for (const entry of lookup.tableReports) offered.push({ name: entry.report_name, documentId: null });
    const hit = lookup.results.hits[0];
    const record = await admin.ok("api/crudFetch", { document_id: hit._id, entity });
    for (const item of record.box_config.workspaceSchema.header_menu ?? []) {
      if (item.header_menu_type === "menu_report")
        offered.push({ name: item.header_menu_value, documentId: hit._id });
    }
  }
  return offered;
}

describe("demo reports", () => {
  test("every offered report opens, and together they use every section kind, block type and chart", async () => {
    const offered = await offeredReports();
    assert.deepEqual(offered.map((entry) => entry.name).sort(), [
      "customer_order_book",
      "customer_statement",
      "order_confirmation",
      "pick_sheet",
      "sales_overview",
      "stock_levels",
    ]);
    const used = new Set<string>();
    for (const { name, documentId } of offered) {
      const { report } = await admin.ok("api/reportFetch", { report_name: name, document_id: documentId });
      assert.equal(typeof report.report_export_name, "string", name);
      if (report.can_save) used.add("can_save");
      if (report.show_footer === false) used.add("no footer");
      if (typeof report.page_padding === "number") used.add("page padding");
      for (const section of report.sections) {
        used.add(section.type);
        for (const key of Object.keys(section)) used.add(`${section.type}.${key}`);
        for (const chart of section.charts ?? []) used.add(`chart ${chart.type}`);
        for (const table of section.tables ?? []) if (table.hideHeader) used.add("hideHeader");
        if (section.type === "table" && section.rows.length > 60) used.add("too tall table");
        for (const row of section.rows ?? [])
          for (const cell of row.cells ?? []) for (const key of Object.keys(cell)) used.add(`cell.${key}`);
      }
    }
    const text = [
      "title",
      "paragraphs",
      "subheading",
      "bullets",
      "paragraphs2",
      "subheading2",
      "subBullets2",
      "paragraphs3",
      "subheading3",
      "subBullets3",
      "paragraphs4",
      "subheading4",
      "subBullets4",
      "charts",
      "tables",
      "footnote",
    ].map((field) => `text.${field}`);
    const cells = ["text", "header", "colspan", "rowspan", "height", "italic", "editable", "field"];
    for (const expected of [
      ...["report_title", "qr", "table", "shop_table", "page_break", "text"],
      ...text,
      ...["line", "radar", "bar", "bar_os", "stack", "tree"].map((type) => `chart ${type}`),
      ...cells.map((key) => `cell.${key}`),
      ...["shop_table.widths", "shop_table.no_top_border", "qr.data_url", "qr.label", "table.initialSort"],
      ...["can_save", "no footer", "page padding", "hideHeader", "too tall table"],
    ])
      assert.ok(used.has(expected), `no demo report uses ${expected}`);
  });

  test("a record's report is about that record", async () => {
    const order = await firstHit("order");
    const { report } = await admin.ok("api/reportFetch", {
      report_name: "order_confirmation",
      document_id: order._id,
    });
    assert.equal(report.sections[0].title, `Order confirmation ${order.document_number}`);
    assert.match(report.sections[1].data_url, /^data:image\/gif;base64,/);
  });

  test("refuses unknown reports, records of another entity and a record report without its record", async () => {
    const company = await firstHit("company");
    const cases: [Body, number, string][] = [
      [{ report_name: "nope" }, 404, 'Unknown report "nope"'],
      [{ report_name: "pick_sheet", document_id: company._id }, 404, "Record not found"],
      [{ report_name: "pick_sheet", document_id: "missing" }, 404, "Record not found"],
      [
        { report_name: "pick_sheet", document_id: null },
        400,
        'The report "pick_sheet" is about a record: "document_id" must be a non-empty text',
      ],
    ];
    for (const [body, status, error] of cases)
      assert.deepEqual(
        await admin.call("api/reportFetch", body),
        { status, body: { error } },
        JSON.stringify(body),
      );
  });
});

describe("a pick sheet's ticks", () => {
  test("are saved, answered as stored and there when the report is fetched again", async () => {
    const order = await firstHit("order");
    const fetch = () => admin.ok("api/reportFetch", { report_name: "pick_sheet", document_id: order._id });
    const { reportDoc } = await fetch();
    assert.deepEqual(reportDoc, { _id: reportDoc._id, report_name: "pick_sheet", document_id: order._id });
    const saved = await admin.ok("api/reportSave", {
      reportDoc: { ...reportDoc, picked_1: true, short_shipped: false, made_up: true, report_name: "other" },
    });
    assert.deepEqual(saved.reportDoc, { ...reportDoc, picked_1: true, short_shipped: false });
    assert.deepEqual((await fetch()).reportDoc, saved.reportDoc);
  });

  test("belong to one order: another order's pick sheet has its own", async () => {
    const orders = (await admin.ok("api/getLookup", { lookup: { lookup_entity: "order" } })).results.hits;
    const first = await admin.ok("api/reportFetch", {
      report_name: "pick_sheet",
      document_id: orders[1]._id,
    });
    await admin.ok("api/reportSave", { reportDoc: { ...first.reportDoc, checked_1: true } });
    const second = await admin.ok("api/reportFetch", {
      report_name: "pick_sheet",
      document_id: orders[2]._id,
    });
    assert.notEqual(second.reportDoc._id, first.reportDoc._id);
    assert.equal(second.reportDoc.checked_1, undefined);
  });

  test("are taken only as true or false, and only for a stored document", async () => {
    const order = await firstHit("order");
    const { reportDoc } = await admin.ok("api/reportFetch", {
      report_name: "pick_sheet",
      document_id: order._id,
    });
    assert.deepEqual(await admin.call("api/reportSave", { reportDoc: { ...reportDoc, picked_1: "yes" } }), {
      status: 400,
      body: { error: '"picked_1" must be true or false' },
    });
    assert.deepEqual(await admin.call("api/reportSave", { reportDoc: { _id: "missing", picked_1: true } }), {
      status: 404,
      body: { error: "Report document not found" },
    });
    assert.equal((await admin.call("api/reportSave", { reportDoc: "nope" })).status, 400);
  });

  test("may be ticked by the warehouse, which only views orders", async () => {
    const order = await firstHit("order");
    const warehouse = await signIn(server, warehouseEmail);
    const { reportDoc } = await warehouse.ok("api/reportFetch", {
      report_name: "pick_sheet",
      document_id: order._id,
    });
    const saved = await warehouse.ok("api/reportSave", { reportDoc: { ...reportDoc, checked_1: true } });
    assert.equal(saved.reportDoc.checked_1, true);
  });
});
