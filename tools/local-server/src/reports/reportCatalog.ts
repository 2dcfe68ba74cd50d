import { isObject, type JsonObject } from "../catalog.ts";
import { customerOrderBook, salesOverview, stockLevels } from "./listReports.ts";
import { customerStatement, orderConfirmation, pickSheet } from "./recordReports.ts";
import type { RecordRow, ReportData } from "./reportData.ts";

/** A demo report: about one record of an entity, or offered by that entity's list. */
export type ReportDefinition =
  | {
      scope: "record";
      entity: string;
      build: (data: ReportData, subject: RecordRow, now: Date) => JsonObject;
    }
  | { scope: "list"; entity: string; build: (data: ReportData, now: Date) => JsonObject };

export const reportCatalog = new Map<string, ReportDefinition>([
  ["sales_overview", { scope: "list", entity: "order", build: salesOverview }],
  ["stock_levels", { scope: "list", entity: "item", build: stockLevels }],
  ["customer_order_book", { scope: "list", entity: "company", build: customerOrderBook }],
  ["pick_sheet", { scope: "record", entity: "order", build: pickSheet }],
  ["order_confirmation", { scope: "record", entity: "order", build: orderConfirmation }],
  ["customer_statement", { scope: "record", entity: "company", build: customerStatement }],
]);

/** The report document's fields that the report's shop tables let the user tick. */
export function editableFields(report: JsonObject): Set<string> {
  const fields = new Set<string>();
  const sections = Array.isArray(report.sections) ? report.sections.filter(isObject) : [];
  for (const section of sections) {
    if (section.type !== "shop_table" || !Array.isArray(section.rows)) continue;
    for (const row of section.rows.filter(isObject)) {
      for (const cell of Array.isArray(row.cells) ? row.cells.filter(isObject) : []) {
        if (cell.editable === true && typeof cell.field === "string" && cell.field !== "")
          fields.add(cell.field);
      }
    }
  }
  return fields;
}
