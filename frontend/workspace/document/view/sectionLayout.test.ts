import { describe, expect, it } from "vitest";
import { columnCount, effectiveTab, sectionColumns, shownSections } from "./sectionLayout";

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
