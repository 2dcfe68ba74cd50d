import { BLOCK_GAP, type ReportBlock } from "./reportBlocks";

/** Measured block heights by block id; a block missing here counts 0. */
export type BlockHeights = Readonly<Record<string, number>>;

/**
 * Lays blocks out on pages of the available height. No block is split: one that does
 * not fit starts a new page; a heading moves on with the block after it; a block taller
 * than a page stands alone on one, flagged `tooTall`. A block that fills the page
 * exactly stays on it.
 */
export function paginateBlocks(
  blocks: readonly ReportBlock[],
  heights: BlockHeights,
  available: number,
): ReportBlock[][] {
  const pages: ReportBlock[][] = [];
  let current: ReportBlock[] = [];
  let used = 0;
  const flush = () => {
    if (current.length > 0) pages.push(current);
    current = [];
    used = 0;
  };
  const heightOf = (block: ReportBlock | undefined) => {
    const height = block ? heights[block.id] : undefined;
    return typeof height === "number" && Number.isFinite(height) ? height : 0;
  };

  blocks.forEach((block, index) => {
    if (block.type === "page_break") {
      flush();
      return;
    }
    const height = heightOf(block);
    // The charge is fixed here: a block that a flush below makes first on a fresh page
    // still counts the gap it would have had.
    const charge = height + (current.length > 0 && !block.no_gap ? BLOCK_GAP : 0);
    if (block.keepWithNext && index < blocks.length - 1 && current.length > 0) {
      if (used + charge + BLOCK_GAP + heightOf(blocks[index + 1]) > available) flush();
    }
    if (block.atomic && current.length > 0 && used + charge > available) flush();
    if (current.length === 0 && height > available) {
      current.push({ ...block, tooTall: true });
      flush();
      return;
    }
    if (current.length > 0 && used + charge > available) flush();
    current.push(block);
    used += charge;
  });
  flush();
  return pages;
}
