import crypto from "node:crypto";
import { isObject, type JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";

/** A stored report document: the ticks of one report about one record (or list). */
export interface ReportDocumentRow {
  id: string;
  reportName: string;
  /** The record the report is about; "" for a report of a list. */
  documentId: string;
  fields: JsonObject;
}

/**
 * The small editable records of reports that let their shop-table cells be ticked, one
 * per report and record, made when the report is first fetched. A document is answered
 * flat: its id, the report and record it belongs to, and its fields.
 */
export class ReportDocuments {
  private readonly insert;
  private readonly selectByOwner;
  private readonly selectById;
  private readonly update;

  constructor(db: Db) {
    db.exec(`CREATE TABLE IF NOT EXISTS report_documents (
      id TEXT PRIMARY KEY,
      report_name TEXT NOT NULL,
      document_id TEXT NOT NULL,
      body TEXT NOT NULL,
      UNIQUE (report_name, document_id)
    )`);
    this.insert = db.prepare(
      "INSERT OR IGNORE INTO report_documents (id, report_name, document_id, body) VALUES (?, ?, ?, '{}')",
    );
    this.selectByOwner = db.prepare(
      "SELECT id, report_name, document_id, body FROM report_documents WHERE report_name = ? AND document_id = ?",
    );
    this.selectById = db.prepare(
      "SELECT id, report_name, document_id, body FROM report_documents WHERE id = ?",
    );
    this.update = db.prepare("UPDATE report_documents SET body = ? WHERE id = ?");
  }

  private static fromRow(row: unknown): ReportDocumentRow | undefined {
    if (!row) return undefined;
    const { id, report_name, document_id, body } = row as Record<string, string>;
    const fields = JSON.parse(body ?? "{}") as unknown;
    return {
      id: id ?? "",
      reportName: report_name ?? "",
      documentId: document_id ?? "",
      fields: isObject(fields) ? fields : {},
    };
  }

  static answer(row: ReportDocumentRow): JsonObject {
    return { ...row.fields, _id: row.id, report_name: row.reportName, document_id: row.documentId };
  }

  fetchOrCreate(reportName: string, documentId: string): ReportDocumentRow {
    this.insert.run(crypto.randomBytes(12).toString("hex"), reportName, documentId);
    return ReportDocuments.fromRow(this.selectByOwner.get(reportName, documentId)) as ReportDocumentRow;
  }

  find(id: string): ReportDocumentRow | undefined {
    return ReportDocuments.fromRow(this.selectById.get(id));
  }

  /** Writes the changed fields over the stored ones; answers the stored document. */
  save(row: ReportDocumentRow, changes: JsonObject): ReportDocumentRow {
    const fields = { ...row.fields, ...changes };
    this.update.run(JSON.stringify(fields), row.id);
    return { ...row, fields };
  }
}
