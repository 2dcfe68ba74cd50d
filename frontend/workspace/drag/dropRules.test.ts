import { describe, expect, it } from "vitest";
import { rowIdentity } from "../records/rowIdentity";
import { type DragDescription, ghostLines } from "./dragDescription";
import { droppedRow, findDropRule, tabBarKey } from "./dropRules";

const dropRules = {
  order: {
    order_lines: {
      order: { drop_transfer_key: "order_lines" },
      invoice: { drop_target_key: "invoice_lines", drop_target_defaults: { line: "$self" } },
      company: { drop_target_defaults: { line: "$self" } },
      contact: "not a rule",
    },
  },
  item: {
    _id: { order: { drop_target_key: "order_lines" } },
  },
};

describe("findDropRule", () => {
  it.each([
    ["a transfer rule", "order", "order_lines", "order", { kind: "transfer", listKey: "order_lines" }],
    [
      "a build rule",
      "order",
      "order_lines",
      "invoice",
      { kind: "build", listKey: "invoice_lines", defaults: { line: "$self" } },
    ],
    [
      "a build rule without defaults",
      "item",
      "_id",
      "order",
      { kind: "build", listKey: "order_lines", defaults: {} },
    ],
    ["no rule for the target entity", "order", "order_lines", "location", null],
    ["no rule for the source field", "order", "order_payments", "order", null],
    ["no rule for the source entity", "location", "order_lines", "order", null],
    ["a rule naming no list", "order", "order_lines", "company", null],
    ["a rule that is no object", "order", "order_lines", "contact", null],
  ])("%s", (_, sourceEntity, sourceField, targetEntity, expected) => {
    expect(findDropRule(dropRules, sourceEntity, sourceField, targetEntity)).toEqual(expected);
  });

  it("finds nothing in empty or malformed rules", () => {
    expect(findDropRule({}, "order", "order_lines", "order")).toBeNull();
    expect(findDropRule({ order: ["order_lines"] }, "order", "0", "order")).toBeNull();
  });
});

describe("droppedRow", () => {
  const row = { _id: "lot-1", lot_units: 5, lot_item: { item_name: "Bolt" } };
  const sources = { self: row, source: { document_number: "ORD-1" }, target: { document_number: "ORD-2" } };

  it("copies the dragged row for a transfer and marks it new", () => {
    const dropped = droppedRow({ kind: "transfer", listKey: "order_lines" }, sources);
    expect(dropped).toMatchObject({ ...row, temp: true });
    expect(dropped.lot_item).not.toBe(row.lot_item);
  });

  it("builds a row from the templates and marks it new", () => {
    const dropped = droppedRow(
      {
        kind: "build",
        listKey: "moves",
        defaults: {
          move_lot: "$self",
          from: "$source.document_number",
          to: "$target.document_number",
          units: "$lot_units",
          note: "moved",
        },
      },
      sources,
    );
    const { _tempId, ...fields } = dropped;
    expect(fields).toEqual({
      move_lot: row,
      from: "ORD-1",
      to: "ORD-2",
      units: 5,
      note: "moved",
      temp: true,
    });
    expect(fields.move_lot).not.toBe(row);
  });

  it("gives every drop a row of its own identity, also apart from the saved row it copies", () => {
    const rule = { kind: "transfer", listKey: "order_lines" } as const;
    const first = droppedRow(rule, sources);
    const second = droppedRow(rule, sources);
    const identities = [sources.self, first, second].map(rowIdentity);
    expect(new Set(identities).size).toBe(3);
    expect(identities.every((id) => id !== undefined)).toBe(true);
  });
});

describe("ghostLines", () => {
  const base: DragDescription = { lotRow: {}, sourceEntity: "order", sourceField: "order_lines" };
  it.each([
    ["given lines", { ghostLine1: "Bolt", ghostLine2: "4 x $2.00" }, {}, ["Bolt", "4 x $2.00"]],
    [
      "the item's memo",
      {},
      { lot_item: { item_memo: "Hex bolt" }, lot_available_units: 12 },
      ["Hex bolt", "available: 12"],
    ],
    [
      "the item's entity",
      {},
      { lot_item: { entity: "item" }, lot_available_units: 0 },
      ["ITEM", "available: 0"],
    ],
    ["nothing known", {}, {}, ["ITEM", "available: —"]],
    [
      "empty given lines",
      { ghostLine1: "", ghostLine2: "" },
      { lot_item: { entity: "lot" } },
      ["LOT", "available: —"],
    ],
  ])("%s", (_, lines, lotRow, expected) => {
    expect(ghostLines({ ...base, ...lines, lotRow })).toEqual(expected);
  });
});

describe("tabBarKey", () => {
  const config = (sections: unknown[]) => ({ workspaceSchema: { sections } });
  it.each([
    [
      "the tab bar's key",
      config([
        { section_type: "text_fragment", section_key: "a" },
        { section_type: "section_tabs", section_key: "meta__order_tab" },
      ]),
      "meta__order_tab",
    ],
    [
      "the first tab bar",
      config([
        { section_type: "section_tabs", section_key: "one" },
        { section_type: "section_tabs", section_key: "two" },
      ]),
      "one",
    ],
    ["a tab bar without a key", config([{ section_type: "section_tabs" }]), "meta__active_tab"],
    ["no tab bar", config([]), "meta__active_tab"],
    ["no configuration", undefined, "meta__active_tab"],
  ])("%s", (_, boxConfig, expected) => {
    expect(tabBarKey(boxConfig)).toBe(expected);
  });
});
