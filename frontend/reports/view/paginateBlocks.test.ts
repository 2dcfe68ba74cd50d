import { describe, expect, it } from "vitest";
import { paginateBlocks } from "./paginateBlocks";
import type { ReportBlock } from "./reportBlocks";

// Blocks are written as "id:type:height" with flags after a "+": a = atomic,
// k = keepWithNext, n = no_gap. Pages come back as lists of ids, "!" marking tooTall.
function blocksOf(spec: string): { blocks: ReportBlock[]; heights: Record<string, number> } {
  const heights: Record<string, number> = {};
  const blocks = spec.split(" ").map((word) => {
    const [body = "", flags = ""] = word.split("+");
    const [id = "", type = "paragraphs", height = "0"] = body.split(":");
    heights[id] = Number(height);
    return {
      id,
      type,
      atomic: flags.includes("a") || undefined,
      keepWithNext: flags.includes("k") || undefined,
      no_gap: flags.includes("n") || undefined,
    };
  });
  return { blocks, heights };
}

const pagesOf = (pages: ReportBlock[][]) =>
  pages.map((page) => page.map((block) => `${block.id}${block.tooTall ? "!" : ""}`));

describe("paginateBlocks", () => {
  it.each([
    ["short blocks share one page", "a:p:100 b:p:100 c:p:100", 896, [["a", "b", "c"]]],
    // 400 + 12 + 484 = 896: an exact fit stays.
    ["a block that fills the page exactly stays", "a:p:400 b:p:484", 896, [["a", "b"]]],
    ["one pixel more moves it on", "a:p:400 b:p:485", 896, [["a"], ["b"]]],
    ["a leading page break makes no empty page", "pb:page_break:0 a:p:100", 896, [["a"]]],
    [
      "two page breaks in a row make one break",
      "a:p:100 pb1:page_break:0 pb2:page_break:0 b:p:100",
      896,
      [["a"], ["b"]],
    ],
    ["a trailing page break adds no page", "a:p:100 pb:page_break:0", 896, [["a"]]],
    [
      "a title moves on with the paragraph that does not fit below it",
      "a:p:700 t:title:40+k b:p:200",
      896,
      [["a"], ["t", "b"]],
    ],
    // 700 + 12 + 40 + 12 + 120 = 884: both fit.
    ["a title stays when its paragraph fits too", "a:p:700 t:title:40+k b:p:120", 896, [["a", "t", "b"]]],
    ["a title that ends the report needs no follower", "a:p:800 t:title:40+k", 896, [["a", "t"]]],
    ["a title first on its page stays there", "t:title:40+k b:p:900 c:p:10", 896, [["t"], ["b"], ["c"]]],
    [
      "a too-tall table goes alone, flagged, then a new page",
      "a:p:100 t:table:2000+a b:p:100",
      896,
      [["a"], ["t!"], ["b"]],
    ],
    [
      "a non-atomic too-tall block on a used page moves on unflagged, the next starts another page",
      "a:p:100 b:p:1000 c:p:50",
      896,
      [["a"], ["b"], ["c"]],
    ],
    ["a too-tall block first on a page is flagged", "b:p:1000 c:p:50", 896, [["b!"], ["c"]]],
    ["an atomic block that does not fit moves whole", "a:p:800 c:chart:200+a", 896, [["a"], ["c"]]],
    // Without its gap the joined table fits exactly: 400 + 12 + 200 + 284 = 896.
    ["a no-gap block is charged no gap", "a:p:400 b:p:200 s:shop_table:284+an", 896, [["a", "b", "s"]]],
    [
      "the same block with a gap does not fit",
      "a:p:400 b:p:200 s:shop_table:284+a",
      896,
      [["a", "b"], ["s"]],
    ],
    // b moves to a fresh page but is still charged 12: 500 + 12 + 12 + 373 = 897 > 896.
    ["a moved block keeps the gap it was charged", "a:p:800 b:p:500 c:p:373", 896, [["a"], ["b"], ["c"]]],
    ["without that gap the next block would have fit", "a:p:800 b:p:500 c:p:372", 896, [["a"], ["b", "c"]]],
    ["no blocks, no pages", "", 896, []],
  ])("%s", (_name, spec, available, expected) => {
    const { blocks, heights } = spec ? blocksOf(spec) : { blocks: [], heights: {} };
    expect(pagesOf(paginateBlocks(blocks, heights, available))).toEqual(expected);
  });

  it("counts an unmeasured block as 0 high", () => {
    const blocks: ReportBlock[] = [
      { id: "a", type: "paragraphs" },
      { id: "b", type: "paragraphs" },
    ];
    expect(pagesOf(paginateBlocks(blocks, { a: 884 }, 896))).toEqual([["a", "b"]]);
  });

  it("leaves the input blocks unflagged", () => {
    const { blocks, heights } = blocksOf("t:table:2000+a");
    paginateBlocks(blocks, heights, 896);
    expect(blocks[0]?.tooTall).toBeUndefined();
  });
});
