import { kindCode, type ValueKind } from "./valueKinds.ts";

// One pass over a table's rows gathers everything its analysis needs, in bounded memory:
// per column the kinds of its values, its distinct values (up to a cap) and its case or
// blank variants; per table the repeated rows and a tally of row signatures (each row's
// kinds, column by column) from which the rows with invalid values are counted once the
// column types are known.

export type ColumnType = "empty" | "boolean" | "integer" | "number" | "date" | "text" | "mixed";

/** A kind that fills at least this share of a column's values decides its type. */
const dominantShare = 0.95;
/** Distinct values kept per column; past this the distinct count is a lower bound. */
export const distinctCap = 100_000;
/** Different rows remembered for finding repeated rows; past this only those can repeat. */
const rowKeyCap = 250_000;
/** Different row signatures tallied; past this the invalid rows are estimated from the tallied ones. */
const signatureCap = 5_000;

const filledKinds: ValueKind[] = ["boolean", "integer", "decimal", "date", "text"];

export type KindCounts = Record<ValueKind, number>;

const noCounts = (): KindCounts => ({ empty: 0, boolean: 0, integer: 0, decimal: 0, date: 0, text: 0 });

/** The type of a column from the kinds of its values: one kind (or numbers) must fill 95 %, else it is mixed. */
export function inferColumnType(counts: KindCounts): ColumnType {
  const filled = filledKinds.reduce((sum, kind) => sum + counts[kind], 0);
  if (filled === 0) return "empty";
  const share = (count: number) => count / filled >= dominantShare;
  if (share(counts.boolean)) return "boolean";
  if (share(counts.integer)) return "integer";
  if (share(counts.integer + counts.decimal)) return "number";
  if (share(counts.date)) return "date";
  if (share(counts.text)) return "text";
  return "mixed";
}

/** The kinds of value that a column of this type holds rightly. */
export function validKinds(type: ColumnType, counts: KindCounts): Set<ValueKind> {
  switch (type) {
    case "boolean":
      return new Set(["boolean"]);
    case "integer":
      return new Set(["integer"]);
    case "number":
      return new Set(["integer", "decimal"]);
    case "date":
      return new Set(["date"]);
    case "text":
      return new Set(filledKinds);
    case "mixed": {
      // The largest kind is taken as meant; the others are what a person must look at.
      const largest = filledKinds.reduce((best, kind) => (counts[kind] > counts[best] ? kind : best));
      return new Set([largest]);
    }
    default:
      return new Set();
  }
}

export class ColumnProfile {
  readonly counts: KindCounts;
  readonly distinct = new Set<string>();
  /** Text values with case and blanks folded: fewer of them than distinct texts means variants. */
  private readonly folded = new Set<string>();
  private readonly distinctTexts = new Set<string>();
  distinctCapped = false;

  constructor(
    readonly name: string,
    emptyBefore: number,
  ) {
    this.counts = noCounts();
    this.counts.empty = emptyBefore;
  }

  add(key: string, kind: ValueKind): void {
    this.counts[kind]++;
    if (kind === "empty") return;
    if (this.distinct.size < distinctCap) this.distinct.add(key);
    else if (!this.distinct.has(key)) this.distinctCapped = true;
    if (kind === "text" && this.distinctTexts.size < distinctCap && !this.distinctTexts.has(key)) {
      this.distinctTexts.add(key);
      this.folded.add(key.trim().toLowerCase());
    }
  }

  get filled(): number {
    return filledKinds.reduce((sum, kind) => sum + this.counts[kind], 0);
  }

  /** Distinct texts that differ from another only by case or surrounding blanks. */
  get variants(): number {
    return this.distinctTexts.size - this.folded.size;
  }
}

export interface TableProfile {
  columns: ColumnProfile[];
  types: ColumnType[];
  rows: number;
  /** Rows equal to an earlier row, and how many groups of equal rows there are. */
  repeatedRows: number;
  repeatGroups: number;
  /** Rows in a group of equal rows, the first of each included. */
  rowsInRepeats: number;
  /** Rows that repeat an earlier one or hold a value their column's type does not take. */
  rowsWithIssues: number;
  /** Per column: values its type does not take. */
  invalid: number[];
}

/** Gathers a table's profile row by row. */
export class TableProfiler {
  private readonly columns: ColumnProfile[];
  private rows = 0;
  private readonly rowCounts = new Map<string, number>();
  private repeatedRows = 0;
  private repeatGroups = 0;
  private rowsInRepeats = 0;
  private readonly signatures = new Map<string, number>();
  private untalliedRows = 0;

  constructor(headers: readonly string[]) {
    this.columns = headers.map((header, index) => new ColumnProfile(columnName(header, index), 0));
  }

  /** One row: each cell's text key (for distinct values and repeats) and its kind. */
  addRow(keys: readonly string[], kinds: readonly ValueKind[]): void {
    const width = Math.max(keys.length, this.columns.length);
    while (this.columns.length < width)
      this.columns.push(new ColumnProfile(columnName("", this.columns.length), this.rows));
    let signature = "";
    let anyFilled = false;
    for (let index = 0; index < width; index++) {
      const kind = kinds[index] ?? "empty";
      (this.columns[index] as ColumnProfile).add(keys[index] ?? "", kind);
      signature += kindCode[kind];
      if (kind !== "empty") anyFilled = true;
    }
    this.rows++;
    const repeated = anyFilled && this.countRepeat(keys.join("\u001f"));
    if (repeated) signature += "!";
    const tallied = this.signatures.get(signature);
    if (tallied !== undefined) this.signatures.set(signature, tallied + 1);
    else if (this.signatures.size < signatureCap) this.signatures.set(signature, 1);
    else this.untalliedRows++;
  }

  private countRepeat(key: string): boolean {
    const seen = this.rowCounts.get(key);
    if (seen === undefined) {
      if (this.rowCounts.size < rowKeyCap) this.rowCounts.set(key, 1);
      return false;
    }
    this.rowCounts.set(key, seen + 1);
    this.repeatedRows++;
    if (seen === 1) {
      this.repeatGroups++;
      this.rowsInRepeats += 2;
    } else this.rowsInRepeats++;
    return true;
  }

  finish(): TableProfile {
    const types = this.columns.map((column) => inferColumnType(column.counts));
    const valid = this.columns.map((column, index) => validKinds(types[index] as ColumnType, column.counts));
    const codeValid = valid.map((kinds) => new Set([...kinds].map((kind) => kindCode[kind])));
    const invalid = this.columns.map((column, index) => {
      const kinds = valid[index] as Set<ValueKind>;
      return filledKinds.reduce((sum, kind) => sum + (kinds.has(kind) ? 0 : column.counts[kind]), 0);
    });
    let talliedRows = 0;
    let talliedIssues = 0;
    for (const [signature, count] of this.signatures) {
      talliedRows += count;
      if (signature.endsWith("!") || hasInvalidCode(signature, codeValid)) talliedIssues += count;
    }
    const rowsWithIssues =
      this.untalliedRows === 0 || talliedRows === 0
        ? talliedIssues
        : Math.round((talliedIssues / talliedRows) * this.rows);
    return {
      columns: this.columns,
      types,
      rows: this.rows,
      repeatedRows: this.repeatedRows,
      repeatGroups: this.repeatGroups,
      rowsInRepeats: this.rowsInRepeats,
      rowsWithIssues,
      invalid,
    };
  }
}

function hasInvalidCode(signature: string, codeValid: Set<string>[]): boolean {
  for (let index = 0; index < codeValid.length; index++) {
    const code = signature[index];
    // A column added after this row was read holds nothing for it.
    if (code === undefined || code === "-" || code === "!") continue;
    if (!(codeValid[index] as Set<string>).has(code)) return true;
  }
  return false;
}

function columnName(header: string, index: number): string {
  const name = header.trim();
  return name === "" ? `Column ${index + 1}` : name;
}
