import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { SortableTable, type TableColumn } from "../../workspace/table/SortableTable";
import type { SortState } from "../../workspace/table/sortRows";
import { reportCharts } from "../charts";
import type { ReportBlock as Block } from "./reportBlocks";
import { ShopTable } from "./ShopTable";

export interface ReportBlockProps {
  block: Block;
  /** The working copy of the report document (shop tables' live cells). */
  localDoc: Rec | null;
  onCellClick?: (field: string) => void;
  /** The height a page leaves for blocks: a too-tall table is held to it and scrolls. */
  availableHeight: number;
}

const optionalText = (value: unknown) => (typeof value === "string" && value !== "" ? value : null);

/** A report table's columns, from JSON: only the fields the shared table reads as data. */
function tableColumns(value: unknown): TableColumn<Rec>[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).map((column) => ({
    ...column,
    key: String(column.key ?? ""),
    label: column.label === undefined || column.label === null ? undefined : String(column.label),
    width: typeof column.width === "number" || typeof column.width === "string" ? column.width : undefined,
    align: column.align === "right" || column.align === "center" ? column.align : undefined,
    sortable: Boolean(column.sortable),
    type: column.type === "icon_lock" ? "icon_lock" : undefined,
    render: undefined,
    fullSpan: Boolean(column.fullSpan),
  }));
}

function initialSortOf(value: unknown): SortState | null {
  if (!isRecord(value) || typeof value.key !== "string") return null;
  return { key: value.key, dir: value.dir === "desc" ? "desc" : "asc" };
}

/** The space a chart or table figure keeps above and below it. */
const FIGURE_MARGIN = 12;

function ReportTable({
  table,
  tooTall,
  availableHeight,
}: {
  table: Rec;
  tooTall: boolean;
  availableHeight: number;
}) {
  const title = optionalText(table.title);
  // A table taller than a page is held to the page, subhead and margins included, and scrolls.
  return (
    <div
      className={`rp-figure${tooTall ? " rp-figure--too-tall" : ""}`}
      style={tooTall ? { maxHeight: availableHeight - 2 * FIGURE_MARGIN } : undefined}
    >
      {title && <div className="rp-subhead">{title}</div>}
      <div className={`rp-table${tooTall ? " rp-table--too-tall" : ""}`}>
        <SortableTable
          columns={tableColumns(table.columns)}
          rows={Array.isArray(table.rows) ? table.rows.filter(isRecord) : []}
          rowKey={typeof table.rowKey === "string" ? table.rowKey : "id"}
          initialSort={initialSortOf(table.initialSort)}
          hideHeader={Boolean(table.hideHeader)}
        />
      </div>
    </div>
  );
}

function ReportChart({ chart }: { chart: Rec }) {
  const title = optionalText(chart.title);
  const Chart = typeof chart.type === "string" ? reportCharts[chart.type] : undefined;
  return (
    <div className="rp-figure">
      {title && <div className="rp-subhead">{title}</div>}
      {Chart && <Chart {...(isRecord(chart.props) ? chart.props : {})} />}
    </div>
  );
}

/** One block of a report page, drawn by its type; page breaks and unknown types draw nothing. */
export function ReportBlock({ block, localDoc, onCellClick, availableHeight }: ReportBlockProps) {
  switch (block.type) {
    case "report_title":
      return block.title ? <h1 className="rp-report-title">{block.title}</h1> : null;
    case "title":
      return <h2 className="rp-title">{block.title}</h2>;
    case "subhead":
      return <div className="rp-subhead">{block.text}</div>;
    case "paragraphs":
      return (
        <div className="rp-paragraphs">
          {block.paragraphs?.map((paragraph, index) => (
            // biome-ignore lint/suspicious/noArrayIndexKey: the paragraphs of a report never move
            <p key={index}>{paragraph}</p>
          ))}
        </div>
      );
    case "bullets":
      return (
        <ul className="rp-bullets">
          {block.items?.map((item, index) => (
            // biome-ignore lint/suspicious/noArrayIndexKey: the bullets of a report never move
            <li key={index}>{item}</li>
          ))}
        </ul>
      );
    case "chart":
      return block.chart ? <ReportChart chart={block.chart} /> : null;
    case "table":
      return block.table ? (
        <ReportTable table={block.table} tooTall={Boolean(block.tooTall)} availableHeight={availableHeight} />
      ) : null;
    case "footnote":
      return <div className="rp-footnote">{block.text}</div>;
    case "qr":
      return block.data_url ? (
        <div className="rp-qr">
          <img src={block.data_url} alt="QR Code" width={80} height={80} />
          <span className="rp-title rp-title--bare">{block.label}</span>
        </div>
      ) : null;
    case "shop_table":
      return (
        <ShopTable
          widths={block.widths}
          rows={block.rows ?? []}
          noTopBorder={Boolean(block.no_top_border)}
          localDoc={localDoc}
          onCellClick={onCellClick}
        />
      );
    default:
      return null;
  }
}
