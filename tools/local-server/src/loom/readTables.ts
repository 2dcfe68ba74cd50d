import fs from "node:fs";
import { parse } from "csv-parse";
import ExcelJS from "exceljs";
import { type TableProfile, TableProfiler } from "./tableProfile.ts";
import { kindOfCell, kindOfText, type ValueKind } from "./valueKinds.ts";

// The readers of uploaded tables. Both stream the file from disk row by row into a
// profiler, so a file of any size is analysed in bounded memory.

export interface ReadTable {
  title: string;
  profile: TableProfile;
}

const delimiters = [",", ";", "\t", "|"];

/** The delimiter of a CSV file: the one its first line holds most often (a comma when none). */
export function sniffDelimiter(firstBytes: string): string {
  const line = firstBytes.split(/\r?\n/, 1)[0] ?? "";
  let best = ",";
  let bestCount = 0;
  for (const delimiter of delimiters) {
    const count = line.split(delimiter).length - 1;
    if (count > bestCount) {
      best = delimiter;
      bestCount = count;
    }
  }
  return best;
}

function firstBytesOf(filePath: string): string {
  const fd = fs.openSync(filePath, "r");
  try {
    const buffer = Buffer.alloc(64 * 1024);
    const read = fs.readSync(fd, buffer, 0, buffer.length, 0);
    return buffer.subarray(0, read).toString("utf8");
  } finally {
    fs.closeSync(fd);
  }
}

/** A CSV file as one table: its first row names the fields. */
export async function readCsv(filePath: string, title: string, signal?: AbortSignal): Promise<ReadTable[]> {
  const parser = fs.createReadStream(filePath).pipe(
    parse({
      bom: true,
      delimiter: sniffDelimiter(firstBytesOf(filePath)),
      relax_column_count: true,
      relax_quotes: true,
      skip_empty_lines: true,
    }),
  );
  let profiler: TableProfiler | undefined;
  const kinds: ValueKind[] = [];
  for await (const record of parser as AsyncIterable<string[]>) {
    signal?.throwIfAborted();
    if (!profiler) {
      profiler = new TableProfiler(record);
      continue;
    }
    kinds.length = record.length;
    for (let index = 0; index < record.length; index++) kinds[index] = kindOfText(record[index] as string);
    profiler.addRow(record, kinds);
  }
  return [{ title, profile: (profiler ?? new TableProfiler([])).finish() }];
}

/** A cell of the spreadsheet as a plain value: formulas by their result, rich text as its text. */
function plainCell(value: ExcelJS.CellValue): unknown {
  if (value === null || value === undefined) return null;
  if (typeof value !== "object" || value instanceof Date) return value;
  if ("richText" in value) return value.richText.map((run) => run.text).join("");
  if ("result" in value) return plainCell(value.result as ExcelJS.CellValue);
  if ("text" in value) return String(value.text);
  if ("error" in value) return String(value.error);
  return null;
}

const keyOf = (value: unknown): string =>
  value === null || value === undefined ? "" : value instanceof Date ? value.toISOString() : String(value);

/** Each worksheet of an XLSX workbook as a table: its first row names the fields. */
export async function readXlsx(filePath: string, signal?: AbortSignal): Promise<ReadTable[]> {
  const workbook = new ExcelJS.stream.xlsx.WorkbookReader(filePath, {
    entries: "emit",
    sharedStrings: "cache",
    hyperlinks: "ignore",
    // Styles tell dates from numbers.
    styles: "cache",
    worksheets: "emit",
  });
  const tables: ReadTable[] = [];
  for await (const worksheet of workbook) {
    let profiler: TableProfiler | undefined;
    for await (const row of worksheet) {
      signal?.throwIfAborted();
      // Row values start at index 1; missing cells are holes.
      const values = (row.values as ExcelJS.CellValue[]).slice(1);
      const cells = Array.from(values, (value) => plainCell(value));
      if (!profiler) {
        profiler = new TableProfiler(cells.map(keyOf));
        continue;
      }
      profiler.addRow(cells.map(keyOf), cells.map(kindOfCell));
    }
    const name = (worksheet as unknown as { name?: string }).name;
    tables.push({
      title: name || `Sheet ${tables.length + 1}`,
      profile: (profiler ?? new TableProfiler([])).finish(),
    });
  }
  return tables;
}
