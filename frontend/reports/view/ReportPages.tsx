import { type Ref, useMemo, useRef } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { PAGE_WIDTH, pageGeometry, pageTitle } from "./pageGeometry";
import { BlockStack, ReportPage } from "./ReportPage";
import { buildReportBlocks } from "./reportBlocks";
import { usePaginatedBlocks } from "./usePaginatedBlocks";

export interface ReportPagesProps {
  report: Rec;
  /** The working copy of the report document, or null. */
  localDoc: Rec | null;
  onCellClick?: (field: string) => void;
  /** The element that holds this report's pages (the export collects them from it). */
  pagesRef?: Ref<HTMLDivElement>;
}

/**
 * The report on its pages: every block drawn once, off screen, on a measuring page, then
 * laid out on pages by those heights. Toggling a cell redraws the pages without laying
 * them out again, since the blocks stay the same.
 */
export function ReportPages({ report, localDoc, onCellClick, pagesRef }: ReportPagesProps) {
  const blocks = useMemo(() => buildReportBlocks(report), [report]);
  const geometry = useMemo(() => pageGeometry(report), [report]);
  const title = useMemo(() => pageTitle(report), [report]);
  const measuringArea = useRef<HTMLDivElement>(null);
  const pages = usePaginatedBlocks(blocks, geometry.availableHeight, measuringArea);
  return (
    <div className="rp-scroll">
      <div className="rp-measure" ref={measuringArea} aria-hidden="true" inert>
        <div className="rp-paper" style={{ width: PAGE_WIDTH, padding: geometry.padding }}>
          <BlockStack
            blocks={blocks}
            geometry={geometry}
            localDoc={localDoc}
            onCellClick={onCellClick}
            measuring
          />
        </div>
      </div>
      <div className="rp-pages" ref={pagesRef}>
        {pages?.map((page, index) => (
          <ReportPage
            // biome-ignore lint/suspicious/noArrayIndexKey: a page is its place in the report
            key={index}
            blocks={page}
            number={index + 1}
            title={title}
            geometry={geometry}
            localDoc={localDoc}
            onCellClick={onCellClick}
          />
        ))}
      </div>
    </div>
  );
}
