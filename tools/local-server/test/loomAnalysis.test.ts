import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import ExcelJS from "exceljs";
import { readCsv, readXlsx, sniffDelimiter } from "../src/loom/readTables.ts";
import { inferColumnType, TableProfiler } from "../src/loom/tableProfile.ts";
import { kindOfText } from "../src/loom/valueKinds.ts";

describe("the kind of a cell's text", () => {
  const cases: [string, string][] = [
    ["", "empty"],
    ["   ", "empty"],
    ["42", "integer"],
    ["-7", "integer"],
    ["1,234", "integer"],
    ["1,234,567.89", "decimal"],
    ["$1,200.50", "decimal"],
    ["12,34", "text"], // not a thousands group
    ["3.14", "decimal"],
    ["2026-01-31", "date"],
    ["2026-01-31T09:30:00Z", "date"],
    ["2026-02-30", "text"], // no such day
    ["1/31/2026", "date"],
    ["02/29/24", "date"],
    ["13/01/2026", "text"], // month first
    ["yes", "boolean"],
    ["FALSE", "boolean"],
    ["n/a", "text"],
    ["Acme Ltd", "text"],
  ];
  for (const [text, kind] of cases)
    test(`${JSON.stringify(text)} is ${kind}`, () => assert.equal(kindOfText(text), kind));
});

describe("the type of a column", () => {
  const typeOf = (values: string[]) => {
    const profiler = new TableProfiler(["c"]);
    for (const value of values) profiler.addRow([value], [kindOfText(value)]);
    return profiler.finish();
  };
  const cases: [string, string[], string][] = [
    ["dates", ["2025-01-01", "1/2/2025", ""], "date"],
    ["whole numbers with thousands separators", ["1,000", "25", "3,000,000"], "integer"],
    ["whole and decimal numbers", ["1,000.5", "2", "3"], "number"],
    ["booleans", ["yes", "No", "TRUE"], "boolean"],
    ["numbers and words, half and half", ["1", "2", "x", "y"], "mixed"],
    ["text with an odd number in it", [...Array(30).fill("name"), "42"], "text"],
    ["nothing", ["", " "], "empty"],
  ];
  for (const [name, values, type] of cases) {
    test(`${name}: ${type}`, () => assert.deepEqual(typeOf(values).types, [type]));
  }

  test("values a column's type does not take are counted, and so are the rows holding them", () => {
    const profile = typeOf([...Array.from({ length: 40 }, (_, i) => String(i)), "n/a", "n/a"]);
    assert.deepEqual(profile.types, ["integer"]);
    assert.deepEqual(profile.invalid, [2]);
    assert.equal(profile.rowsWithIssues, 2);
    // The two "n/a" rows repeat each other too: they count once as rows with issues.
    assert.deepEqual([profile.repeatGroups, profile.repeatedRows], [1, 1]);
  });

  test("a column that is only 0 and 1 stays numeric", () => {
    assert.equal(
      inferColumnType({ empty: 0, boolean: 0, integer: 5, decimal: 0, date: 0, text: 0 }),
      "integer",
    );
  });
});

describe("reading files", () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-loom-"));

  test("a CSV with semicolons, quotes and a ragged row", async () => {
    const file = path.join(folder, "people.csv");
    fs.writeFileSync(
      file,
      '\uFEFFName;Born;Score\n"Lee; Ann";1990-05-01;3,5\nBo;1985-11-30;4\nCy;;5;extra\n',
    );
    assert.equal(sniffDelimiter(fs.readFileSync(file, "utf8")), ";");
    const [table] = await readCsv(file, "people");
    assert.ok(table);
    assert.deepEqual(
      table.profile.columns.map((column) => column.name),
      ["Name", "Born", "Score", "Column 4"],
    );
    assert.deepEqual(table.profile.types, ["text", "date", "mixed", "text"]);
    assert.equal(table.profile.rows, 3);
  });

  test("an XLSX workbook: each sheet a table, cells typed by the spreadsheet", async () => {
    const file = path.join(folder, "book.xlsx");
    const workbook = new ExcelJS.Workbook();
    const orders = workbook.addWorksheet("Orders");
    orders.addRow(["Number", "Placed", "Total", "Paid"]);
    orders.addRow([1, new Date(Date.UTC(2025, 0, 5)), 10.5, true]);
    orders.addRow([2, new Date(Date.UTC(2025, 1, 6)), { formula: "B1*2", result: 21 }, false]);
    const notes = workbook.addWorksheet("Notes");
    notes.addRow(["Text"]);
    notes.addRow([{ richText: [{ text: "bold " }, { text: "plain" }] }]);
    await workbook.xlsx.writeFile(file);

    const tables = await readXlsx(file);
    assert.deepEqual(
      tables.map((table) => [table.title, table.profile.types, table.profile.rows]),
      [
        ["Orders", ["integer", "date", "number", "boolean"], 2],
        ["Notes", ["text"], 1],
      ],
    );
    fs.rmSync(folder, { recursive: true, force: true });
  });
});
