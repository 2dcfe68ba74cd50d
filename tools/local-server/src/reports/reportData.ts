import { isObject, type JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";

/** A record's id and body, as the reports read them. */
export interface RecordRow {
  id: string;
  record: JsonObject;
}

/** What the demo reports read from the records: saved ones only, removed ones left out. */
export class ReportData {
  private readonly byEntity;
  private readonly ordersOfCompany;

  constructor(db: Db) {
    this.byEntity = db.prepare(
      `SELECT id, body FROM documents WHERE entity = ? AND temp = 0
         AND coalesce(body ->> '$.inactive', 0) = 0 ORDER BY seq`,
    );
    this.ordersOfCompany = db.prepare(
      `SELECT id, body FROM documents WHERE entity = 'order' AND temp = 0
         AND coalesce(body ->> '$.inactive', 0) = 0 AND body ->> '$.order_customer._id' = ? ORDER BY seq`,
    );
  }

  private static rows(rows: unknown[]): RecordRow[] {
    return (rows as { id: string; body: string }[]).map(({ id, body }) => {
      const record = JSON.parse(body) as unknown;
      return { id, record: isObject(record) ? record : {} };
    });
  }

  records(entity: string): RecordRow[] {
    return ReportData.rows(this.byEntity.all(entity));
  }

  ordersOf(companyId: string): RecordRow[] {
    return ReportData.rows(this.ordersOfCompany.all(companyId));
  }
}

/** A field's text, or "" for anything that is not a text. */
export const textField = (record: JsonObject, key: string): string => {
  const value = record[key];
  return typeof value === "string" ? value : "";
};

/** A field's number, or 0 for anything that is not a finite number. */
export const numberField = (record: JsonObject, key: string): number => {
  const value = record[key];
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
};

/** A field holding a record (a reference), or an empty record. */
export const recordField = (record: JsonObject, key: string): JsonObject => {
  const value = record[key];
  return isObject(value) ? value : {};
};

export const listField = (record: JsonObject, key: string): JsonObject[] => {
  const value = record[key];
  return Array.isArray(value) ? value.filter(isObject) : [];
};

export const money = (value: number): string =>
  `$${value.toLocaleString("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`;

/** "2026-03-14" of an ISO date text. */
export const dayOf = (iso: string): string => iso.slice(0, 10);

/** "2026-03" of an ISO date text. */
export const monthOf = (iso: string): string => iso.slice(0, 7);

const monthNames = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** "Mar 26" for "2026-03". */
export const monthLabel = (month: string): string =>
  `${monthNames[Number(month.slice(5, 7)) - 1] ?? "?"} ${month.slice(2, 4)}`;

/** The last `count` months up to and including the one of `now`, oldest first, as "YYYY-MM". */
export function lastMonths(now: Date, count: number): string[] {
  const months: string[] = [];
  for (let back = count - 1; back >= 0; back--) {
    const date = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() - back, 1));
    months.push(date.toISOString().slice(0, 7));
  }
  return months;
}
