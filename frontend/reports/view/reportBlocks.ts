import { isRecord, type Rec } from "../../foundation/jsonRecord";

/** Space above a block that is not the first on its page, in CSS pixels. */
export const BLOCK_GAP = 12;

/** One unit of pagination: a piece of a report that stands on one page, whole. */
export interface ReportBlock {
  /** Unique within the report; it keys the measured heights. */
  id: string;
  type: string;
  /** Report titles and section headings. */
  title?: string;
  /** Subheads and footnotes. */
  text?: string;
  paragraphs?: string[];
  /** Bullets. */
  items?: string[];
  chart?: Rec;
  table?: Rec;
  data_url?: string;
  label?: string;
  /** Column widths: CSS lengths, or numbers of pixels. */
  widths?: Array<string | number>;
  rows?: Rec[];
  no_top_border?: boolean;
  /** Must stay whole: it moves to the next page rather than end one. */
  atomic?: boolean;
  /** Should not end a page: it moves on together with the block after it. */
  keepWithNext?: boolean;
  /** Drawn without the gap above it. */
  no_gap?: boolean;
  /** Taller than a page; placed alone on one. */
  tooTall?: boolean;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.map((item) => String(item)) : []);

const records = (value: unknown): Rec[] => (Array.isArray(value) ? value.filter(isRecord) : []);

/** The paragraphs, subheading and bullets fields of a text section's four groups. */
const TEXT_GROUPS = [
  { paragraphs: "paragraphs", subheading: "subheading", bullets: "bullets" },
  { paragraphs: "paragraphs2", subheading: "subheading2", bullets: "subBullets2" },
  { paragraphs: "paragraphs3", subheading: "subheading3", bullets: "subBullets3" },
  { paragraphs: "paragraphs4", subheading: "subheading4", bullets: "subBullets4" },
] as const;

/** A text section's blocks: heading, the four groups, charts, tables, footnote; each only when present. */
function textSectionBlocks(section: Rec, sectionId: string): ReportBlock[] {
  const prefix = `s${sectionId}`;
  const blocks: ReportBlock[] = [];
  const title = text(section.title);
  if (title) blocks.push({ id: `${prefix}-title`, type: "title", title, keepWithNext: true });
  TEXT_GROUPS.forEach((group, index) => {
    const suffix = index === 0 ? "" : String(index + 1);
    const paragraphs = texts(section[group.paragraphs]);
    if (paragraphs.length > 0) blocks.push({ id: `${prefix}-p${suffix}`, type: "paragraphs", paragraphs });
    const subheading = text(section[group.subheading]);
    // Bullets without their group's subheading are left out.
    if (!subheading) return;
    blocks.push({ id: `${prefix}-sh${index + 1}`, type: "subhead", text: subheading, keepWithNext: true });
    const items = texts(section[group.bullets]);
    if (items.length > 0) blocks.push({ id: `${prefix}-b${index + 1}`, type: "bullets", items });
  });
  records(section.charts).forEach((chart, index) => {
    blocks.push({ id: `${prefix}-c-${String(chart.id ?? index)}`, type: "chart", chart, atomic: true });
  });
  records(section.tables).forEach((table, index) => {
    blocks.push({ id: `${prefix}-t-${String(table.id ?? index)}`, type: "table", table, atomic: true });
  });
  const footnote = text(section.footnote);
  if (footnote) blocks.push({ id: `${prefix}-fn`, type: "footnote", text: footnote });
  return blocks;
}

/**
 * The report's sections as blocks, in order. A section without an id is named by its
 * place, so that every block keeps its own measured height.
 */
export function buildReportBlocks(report: Rec | null | undefined): ReportBlock[] {
  const blocks: ReportBlock[] = [];
  records(report?.sections).forEach((section, index) => {
    const ownId =
      typeof section.id === "string" || typeof section.id === "number" ? String(section.id) : null;
    switch (section.type) {
      case "report_title":
        blocks.push({
          id: ownId ?? "report_title",
          type: "report_title",
          title: text(section.title),
          atomic: true,
        });
        return;
      case "qr":
        blocks.push({
          id: ownId ?? "qr",
          type: "qr",
          data_url: text(section.data_url),
          label: text(section.label),
          atomic: true,
        });
        return;
      case "table":
        blocks.push({ id: ownId ?? `table-${index}`, type: "table", table: section, atomic: true });
        return;
      case "shop_table":
        blocks.push({
          id: ownId ?? `shop_table-${index}`,
          type: "shop_table",
          widths: Array.isArray(section.widths)
            ? section.widths.map((width) => (typeof width === "number" ? width : String(width)))
            : undefined,
          rows: records(section.rows),
          no_top_border: Boolean(section.no_top_border),
          no_gap: Boolean(section.no_top_border),
          atomic: true,
        });
        return;
      case "page_break":
        blocks.push({ id: ownId ?? `pb-${blocks.length}`, type: "page_break" });
        return;
      default:
        blocks.push(...textSectionBlocks(section, ownId ?? String(index)));
    }
  });
  return blocks;
}
