import type { Rec } from "../../foundation/jsonRecord";
import { firstText, isRecord } from "../../foundation/jsonRecord";

/** US Letter at 96 CSS pixels per inch. */
export const PAGE_WIDTH = 816;
export const PAGE_HEIGHT = 1056;
export const DEFAULT_PAGE_PADDING = 64;
export const FOOTER_HEIGHT = 32;

export interface PageGeometry {
  padding: number;
  showFooter: boolean;
  /** The footer's height, 0 when it is not shown. */
  footer: number;
  contentWidth: number;
  /** The height blocks may fill on one page. */
  availableHeight: number;
}

/** The page geometry a report asks for: its padding and whether it has a footer. */
export function pageGeometry(report: Rec | null | undefined): PageGeometry {
  const padding =
    typeof report?.page_padding === "number" && Number.isFinite(report.page_padding)
      ? report.page_padding
      : DEFAULT_PAGE_PADDING;
  const showFooter = report?.show_footer !== false;
  const footer = showFooter ? FOOTER_HEIGHT : 0;
  return {
    padding,
    showFooter,
    footer,
    contentWidth: PAGE_WIDTH - 2 * padding,
    availableHeight: PAGE_HEIGHT - 2 * padding - footer,
  };
}

/** The footer's title: the first report title section's, else the report's own. */
export function pageTitle(report: Rec | null | undefined): string {
  const sections = Array.isArray(report?.sections) ? report.sections.filter(isRecord) : [];
  const titleSection = sections.find((section) => section.type === "report_title");
  return firstText(titleSection?.title, report?.title) ?? "";
}
