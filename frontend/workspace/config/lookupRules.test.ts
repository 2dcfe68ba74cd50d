import { describe, expect, it } from "vitest";
import { currentViewStyle, mergeHit, stateFromLookupAnswer } from "./lookupRules";

const offered = (...styles: string[]) => styles.map((style) => ({ quorvel_view_style: style }));

describe("lookup rules", () => {
  it.each([
    ["tree_view", offered("table_view", "tree_view"), "tree_view"],
    ["card_view", offered("table_view", "tree_view"), "table_view"],
    ["map_view", offered("tree_view", "table_view"), "tree_view"],
    [undefined, offered("tree_view"), "tree_view"],
    ["tree_view", [], "table_view"],
  ])("the style %o with %o offered shows as %s", (style, types, expected) => {
    expect(currentViewStyle({ lookup_view_style: style }, types)).toBe(expected);
  });

  it("an answer with results and no hits is not found; one without results keeps the hits", () => {
    expect(stateFromLookupAnswer({ lookupDoc: { lookup_page: 4 }, results: {} })).toMatchObject({
      hitDocs: [],
      hitPages: 0,
      hitCount: 0,
      hitNotFound: true,
      currentPageInput: "5",
      filterDoc: {},
      tableColumns: [],
    });
    expect(stateFromLookupAnswer({ lookupDoc: {} })).not.toHaveProperty("hitDocs");
  });

  it("a live row replaces only the matching hit, with its values winning", () => {
    const hits = [{ _id: "a", n: 1, keep: true }, { _id: "b" }];
    expect(mergeHit(hits, { _id: "a", n: 2 })).toEqual([{ _id: "a", n: 2, keep: true }, { _id: "b" }]);
    expect(mergeHit(hits, { _id: "c", n: 2 })).toBe(hits);
  });
});
