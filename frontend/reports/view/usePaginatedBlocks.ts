import { type RefObject, useEffect, useRef, useState } from "react";
import { fontsLoaded, nextFrames } from "../frameWaits";
import { type BlockHeights, paginateBlocks } from "./paginateBlocks";
import type { ReportBlock } from "./reportBlocks";

/** Each measured block's height: its wrapper's box, margins outside it left out. */
function measuredHeights(area: HTMLElement | null): BlockHeights {
  const heights: Record<string, number> = {};
  for (const wrapper of area?.querySelectorAll<HTMLElement>("[data-measure-id]") ?? []) {
    const id = wrapper.dataset.measureId;
    if (id !== undefined) heights[id] = wrapper.getBoundingClientRect().height;
  }
  return heights;
}

/**
 * The blocks on pages, once they have been drawn in the measuring area: after the web
 * fonts and two frames, so that every block has its final size. A newer block list or
 * page height cancels a pending run; until the first run ends there are no pages.
 */
export function usePaginatedBlocks(
  blocks: readonly ReportBlock[],
  availableHeight: number,
  measuringArea: RefObject<HTMLElement | null>,
): ReportBlock[][] | null {
  const [pages, setPages] = useState<ReportBlock[][] | null>(null);
  const latestRun = useRef(0);
  useEffect(() => {
    const run = ++latestRun.current;
    let gone = false;
    void (async () => {
      await fontsLoaded();
      await nextFrames(2);
      if (gone || run !== latestRun.current) return;
      setPages(paginateBlocks(blocks, measuredHeights(measuringArea.current), availableHeight));
    })();
    return () => {
      gone = true;
    };
  }, [blocks, availableHeight, measuringArea]);
  return pages;
}
