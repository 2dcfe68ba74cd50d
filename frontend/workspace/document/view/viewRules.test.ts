import { describe, expect, it } from "vitest";
import { markForKey } from "./changeMarks";
import { withValueAtPath } from "./recordPaths";
import { columnCount, effectiveTab, sectionColumns, shownSections } from "./sectionLayout";
import { buildRow, resolveTemplate } from "./templates";

describe("slot change mark", () => {
  const diff = {
    title: "changed",
    "customer.name": "added",
    "customer.phone": "removed",
    "ship.city": "removed",
    "ship.zip": "added",
    "lines[a1]": "added",
    "lines[a1].qty": "changed",
    titles: "added",
  } as const;
  it.each([
    ["the mark at exactly the key", "title", "changed"],
    ["changed wins inside", "lines[a1]", "added"],
    ["added over removed inside", "customer", "added"],
    ["added over removed, any order", "ship", "added"],
    ["only a key and a dot count as inside", "tit", undefined],
    ["nothing marked", "notes", undefined],
  ])("%s", (_name, key, mark) => {
    expect(markForKey(diff, key)).toBe(mark);
  });
  it("prefers changed, then added, then removed among nested marks", () => {
    expect(markForKey({ "a.x": "removed", "a.y": "changed", "a.z": "added" }, "a")).toBe("changed");
    expect(markForKey({ "a.x": "removed" }, "a")).toBe("removed");
    expect(markForKey(undefined, "a")).toBeUndefined();
  });
});

describe("templates", () => {
  const record = { _id: "c1", name: "Acme", total: 12.5, customer: { city: "Austin", code: null } };
  it.each([
    ["a value that is not text", 42, 42],
    ["text without a dollar", "plain", "plain"],
    ["a whole path gives the value itself", "$total", 12.5],
    ["a whole nested path", "$customer.city", "Austin"],
    ["an absent whole path gives none", "$missing.key", undefined],
    ["paths inside text", "$name of $customer.city", "Acme of Austin"],
    ["absent paths inside text are empty", "[$missing]", "[]"],
    ["a null inside text is empty", "code: $customer.code", "code: "],
    ["a trailing dot is punctuation", "Total: $total.", "Total: 12.5."],
    ["a lone dollar stays", "$ 5", "$ 5"],
  ])("%s", (_name, template, resolved) => {
    expect(resolveTemplate(template, record)).toEqual(resolved);
  });
});

describe("row building", () => {
  const document = { _id: "d1", number: "SO-1", customer: { _id: "c1", name: "Acme" } };
  const source = { _id: "i1", item_name: "Bolt", price: 2 };
  it.each([
    ["$self is the source record", { item: "$self" }, { item: source }],
    ["$target is the document", { order: "$target" }, { order: document }],
    ["$target.path reads the document", { customer: "$target.customer.name" }, { customer: "Acme" }],
    ["$path reads the source", { description: "$item_name" }, { description: "Bolt" }],
    [
      "literals stay",
      { quantity: 1, method: "ach", nested: { a: "$x" } },
      { quantity: 1, method: "ach", nested: { a: "$x" } },
    ],
    ["lists resolve element by element", { refs: ["$_id", "$target._id", 3] }, { refs: ["i1", "d1", 3] }],
    ["absent paths give none", { gone: "$missing" }, { gone: undefined }],
  ])("%s", (_name, defaults, row) => {
    expect(buildRow(defaults, document, source)).toEqual(row);
  });
  it("reads the document for $ paths when there is no source", () => {
    expect(buildRow({ number: "$number", self: "$self" }, document)).toEqual({
      number: "SO-1",
      self: document,
    });
  });
});

describe("layout", () => {
  it.each([
    [null, 4],
    [479, 2],
    [480, 4],
    [400, 2],
    [900, 4],
  ])("a body %s pixels wide has %s columns", (width, columns) => {
    expect(columnCount(width)).toBe(columns);
  });
  it.each([
    [{}, 4, 4],
    [{ section_span: 4 }, 2, 2],
    [{ section_span: 1 }, 2, 1],
    [{ section_span: 3 }, 4, 3],
    [{ section_span: 0 }, 4, 4],
    [{ section_span: "2" }, 4, 4],
  ])("section %j in %s columns takes %s", (section, columns, taken) => {
    expect(sectionColumns(section, columns)).toBe(taken);
  });
});

describe("tabs", () => {
  const bar = {
    section_type: "section_tabs",
    section_key: "meta__tab",
    section_default_tab: "lines",
    section_tabs: [
      { tab_value: "lines" },
      { tab_value: "payments", show_if: { key: "status", eq: "shipped" } },
      { tab_value: "notes" },
    ],
  };
  it.each([
    ["the stored tab while visible", { meta__tab: "notes" }, bar, "notes"],
    ["the default when the stored tab is hidden", { meta__tab: "payments", status: "draft" }, bar, "lines"],
    [
      "a hidden-by-rule tab that is visible now",
      { meta__tab: "payments", status: "shipped" },
      bar,
      "payments",
    ],
    [
      "the first visible tab without a default",
      { meta__tab: "payments" },
      { ...bar, section_default_tab: undefined },
      "lines",
    ],
    [
      "meta__active_tab when the bar has no key",
      { meta__active_tab: "notes" },
      { ...bar, section_key: undefined },
      "notes",
    ],
    [
      "none without visible tabs",
      {},
      { section_tabs: [{ tab_value: "x", show_if: { key: "a", truthy: 1 } }] },
      undefined,
    ],
  ])("%s", (_name, record, tabBar, tab) => {
    expect(effectiveTab(tabBar, record)).toBe(tab);
  });

  it("shows only the tab lists of the effective tab, skips unknown types and failed rules", () => {
    const schema = {
      sections: [
        { section_type: "text_fragment", section_key: "a" },
        { section_type: "mystery_fragment", section_key: "b" },
        { section_type: "text_fragment", section_key: "c", show_if: { key: "a", falsy: true } },
        bar,
        { section_type: "tab_fragment", section_list_key: "lines" },
        { section_type: "tab_fragment", section_list_key: "notes" },
        { section_type: "section_tabs", section_tabs: [] },
      ],
    };
    const { sections } = shownSections(schema, { a: "x" }, false);
    expect(sections.map((s) => s.section_key ?? s.section_list_key)).toEqual(["a", "meta__tab", "lines"]);
  });

  it("makes every section and card section read-only in a read-only box", () => {
    const schema = {
      sections: [
        { section_type: "text_fragment", section_key: "a" },
        {
          section_type: "card_fragment",
          section_key: "c",
          section_card_schema: { card_sections: [{ section_type: "text_fragment", section_key: "n" }] },
        },
      ],
    };
    const { sections } = shownSections(schema, {}, true);
    expect(sections.every((s) => s.section_readonly === true)).toBe(true);
    expect(sections[1]?.section_card_schema).toMatchObject({ card_sections: [{ section_readonly: true }] });
  });
});

describe("writing by path", () => {
  it("follows dots into nested records and creates them", () => {
    const row = { _id: "r", item: { name: "Bolt", sku: "B1" } };
    expect(withValueAtPath(row, "item.name", "Nut")).toEqual({ _id: "r", item: { name: "Nut", sku: "B1" } });
    expect(withValueAtPath(row, "extra.deep.key", 1)).toMatchObject({ extra: { deep: { key: 1 } } });
    expect(row.item.name).toBe("Bolt");
  });
});
