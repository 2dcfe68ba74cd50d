import { describe, expect, it } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { pageGeometry, pageTitle } from "./pageGeometry";
import { buildReportBlocks } from "./reportBlocks";

const summary = (sections: Rec[]) =>
  buildReportBlocks({ sections }).map((block) => {
    const flags = [block.atomic && "atomic", block.keepWithNext && "keep", block.no_gap && "no-gap"];
    return [block.id, block.type, flags.filter(Boolean).join(",")].join(" ").trim();
  });

describe("buildReportBlocks", () => {
  it("lays a text section out in its fixed order, each piece only when present", () => {
    const section = {
      id: "a",
      footnote: "Source: ledger",
      tables: [{ id: "t1", columns: [], rows: [] }],
      charts: [
        { id: "c1", type: "line" },
        { id: "c2", type: "bar" },
      ],
      subheading4: "Four",
      subBullets4: ["x"],
      paragraphs4: ["p4"],
      subheading3: "",
      subBullets3: ["dropped: no subheading"],
      paragraphs3: [],
      subheading2: "Two",
      subBullets2: [],
      paragraphs2: ["p2"],
      bullets: ["b"],
      subheading: "One",
      paragraphs: ["p"],
      title: "Overview",
    };
    expect(summary([section])).toEqual([
      "sa-title title keep",
      "sa-p paragraphs",
      "sa-sh1 subhead keep",
      "sa-b1 bullets",
      "sa-p2 paragraphs",
      "sa-sh2 subhead keep",
      "sa-p4 paragraphs",
      "sa-sh4 subhead keep",
      "sa-b4 bullets",
      "sa-c-c1 chart atomic",
      "sa-c-c2 chart atomic",
      "sa-t-t1 table atomic",
      "sa-fn footnote",
    ]);
  });

  it.each([
    [[{ type: "report_title", title: "Weekly" }], ["report_title report_title atomic"]],
    [[{ type: "report_title", id: "rt", title: "Weekly" }], ["rt report_title atomic"]],
    [[{ type: "qr", data_url: "data:image/gif;base64,R0", label: "Scan" }], ["qr qr atomic"]],
    [[{ type: "table", id: "lines", columns: [], rows: [] }], ["lines table atomic"]],
    [[{ type: "shop_table", id: "s1", rows: [] }], ["s1 shop_table atomic"]],
    [[{ type: "shop_table", id: "s2", rows: [], no_top_border: true }], ["s2 shop_table atomic,no-gap"]],
    [
      [{ type: "page_break" }, { type: "qr" }, { type: "page_break" }, { type: "page_break", id: "own" }],
      ["pb-0 page_break", "qr qr atomic", "pb-2 page_break", "own page_break"],
    ],
    [[{ type: "text", id: "b", bullets: ["no subheading"] }], []],
    [[{ type: "text", id: "e" }], []],
  ])("%j", (sections, expected) => {
    expect(summary(sections)).toEqual(expected);
  });

  it("keeps a section's table as the block's table and a shop table's rows", () => {
    const table = { type: "table", id: "t", columns: [{ key: "a" }], rows: [{ id: 1, a: "x" }] };
    const shop = { type: "shop_table", id: "s", widths: ["40%", 120], rows: [{ cells: [] }] };
    const [tableBlock, shopBlock] = buildReportBlocks({ sections: [table, shop] });
    expect(tableBlock?.table).toBe(table);
    expect(shopBlock).toMatchObject({ widths: ["40%", 120], rows: [{ cells: [] }] });
  });

  it("reads a report without sections, or none, as no blocks", () => {
    expect(buildReportBlocks({})).toEqual([]);
    expect(buildReportBlocks(null)).toEqual([]);
    expect(buildReportBlocks({ sections: "nope" })).toEqual([]);
  });
});

describe("pageGeometry", () => {
  it.each([
    ["the defaults", {}, { padding: 64, footer: 32, contentWidth: 688, availableHeight: 896 }],
    [
      "padding 40",
      { page_padding: 40 },
      { padding: 40, footer: 32, contentWidth: 736, availableHeight: 944 },
    ],
    [
      "no footer",
      { show_footer: false },
      { padding: 64, footer: 0, contentWidth: 688, availableHeight: 928 },
    ],
    ["a footer unless exactly false", { show_footer: 0 }, { footer: 32, availableHeight: 896 }],
  ])("%s", (_name, report, expected) => {
    expect(pageGeometry(report)).toMatchObject(expected);
  });
});

describe("pageTitle", () => {
  it.each([
    [
      "the first report title section's",
      { title: "R", sections: [{ type: "report_title", title: "T" }] },
      "T",
    ],
    ["else the report's", { title: "R", sections: [{ type: "report_title", title: "" }] }, "R"],
    ["else nothing", { sections: [] }, ""],
  ])("%s", (_name, report, expected) => {
    expect(pageTitle(report)).toBe(expected);
  });
});
