import type { Rec } from "../../foundation/jsonRecord";
import type { PageGeometry } from "./pageGeometry";
import { ReportBlock } from "./ReportBlock";
import { BLOCK_GAP, type ReportBlock as Block } from "./reportBlocks";

export interface BlockStackProps {
  blocks: readonly Block[];
  geometry: PageGeometry;
  localDoc: Rec | null;
  onCellClick?: (field: string) => void;
  /** Marks each wrapper with its block's id, for measuring. */
  measuring?: boolean;
}

/**
 * Blocks stacked as on a page: each in a wrapper of the content width that holds its
 * margins inside (so its measured height is the height it takes), 12 apart unless a
 * block is first or joins the one above.
 */
export function BlockStack({ blocks, geometry, localDoc, onCellClick, measuring }: BlockStackProps) {
  return blocks.map((block, index) => (
    <div
      key={block.id}
      className="rp-block"
      style={{ marginTop: index === 0 || block.no_gap ? 0 : BLOCK_GAP }}
      data-measure-id={measuring ? block.id : undefined}
    >
      <ReportBlock
        block={block}
        localDoc={localDoc}
        onCellClick={onCellClick}
        availableHeight={geometry.availableHeight}
      />
    </div>
  ));
}

export interface ReportPageProps extends Omit<BlockStackProps, "measuring"> {
  title: string;
  number: number;
}

/** One US Letter page: the blocks inside the padding, clipped at the edge, and the footer. */
export function ReportPage({ title, number, geometry, ...stack }: ReportPageProps) {
  const { padding, footer, showFooter } = geometry;
  return (
    <div
      className="report-page rp-paper"
      style={{ padding: `${padding}px ${padding}px ${padding + footer}px` }}
      data-page-number={number}
    >
      <div className="rp-content">
        <BlockStack geometry={geometry} {...stack} />
      </div>
      {showFooter && (
        <footer className="rp-footer" style={{ left: padding, right: padding, bottom: padding }}>
          <span className="rp-footer__title">{title}</span>
          <span className="rp-footer__number">{number}</span>
        </footer>
      )}
    </div>
  );
}
