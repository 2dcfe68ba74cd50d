import path from "node:path";
import type { JsonObject } from "../catalog.ts";
import { type AnalysedTable, sourceItem, tableItem } from "./loomItems.ts";
import { type ReadTable, readCsv, readXlsx } from "./readTables.ts";

const xlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

export type TableFormat = "csv" | "xlsx";

/** Which reader takes a file, by its name's extension or else its media type; none for other files. */
export function tableFormat(name: string, contentType: string): TableFormat | undefined {
  const extension = path.extname(name).slice(1).toLowerCase();
  if (extension === "csv" || (extension === "" && contentType === "text/csv")) return "csv";
  if (extension === "xlsx" || (extension === "" && contentType === xlsxType)) return "xlsx";
  return undefined;
}

export interface FileAnalysis {
  source: JsonObject;
  tables: AnalysedTable[];
}

/** Reads an uploaded table file from disk and builds its loom items. */
export async function analyseFile(
  filePath: string,
  name: string,
  format: TableFormat,
  signal?: AbortSignal,
): Promise<FileAnalysis> {
  const read: ReadTable[] =
    format === "csv"
      ? await readCsv(filePath, path.parse(name).name || name, signal)
      : await readXlsx(filePath, signal);
  const kind = format === "csv" ? "Table" : "Spreadsheet";
  const dataType = format === "csv" ? "CSV" : "XLSX worksheet";
  const tables = read.map((table) => tableItem(table.title, kind, dataType, table.profile));
  return {
    source: sourceItem(
      name,
      format.toUpperCase(),
      format === "csv" ? "text/csv" : xlsxType,
      tables.map((table) => table.item),
    ),
    tables,
  };
}
