import type { JsonObject } from "../catalog.ts";
import type { Caller } from "../http/api.ts";
import { badRequest, notFound } from "../http/errors.ts";
import { optionalString, requireId, requireObject } from "../http/fields.ts";
import { editableFields, type ReportDefinition, reportCatalog } from "../reports/reportCatalog.ts";
import { ReportData } from "../reports/reportData.ts";
import { ReportDocuments } from "../reports/reportDocuments.ts";
import type { Services } from "../services.ts";

export function registerReportRoutes({ api, db, access }: Services): void {
  const data = new ReportData(db);
  const reportDocuments = new ReportDocuments(db);

  /** The report as this caller may see it: a record report needs the record, a list report its entity. */
  function build(caller: Caller, name: string, documentId: string | undefined) {
    const definition: ReportDefinition | undefined = reportCatalog.get(name);
    if (!definition || !caller.rights.canView(definition.entity)) throw notFound(`Unknown report "${name}"`);
    if (definition.scope === "list")
      return { definition, owner: "", report: definition.build(data, new Date()) };
    if (!documentId)
      throw badRequest(`The report "${name}" is about a record: "document_id" must be a non-empty text`);
    const subject = access.visible(caller, documentId, definition.entity);
    return { definition, owner: subject.id, report: definition.build(data, subject, new Date()) };
  }

  api.signedIn("reportFetch", (body, caller): JsonObject => {
    const name = requireId(body, "report_name");
    const { owner, report } = build(caller, name, optionalString(body, "document_id"));
    if (report.can_save !== true) return { report };
    return { report, reportDoc: ReportDocuments.answer(reportDocuments.fetchOrCreate(name, owner)) };
  });

  // Ticks are not edits of the record: whoever may see the report may tick it (the
  // warehouse, which only views orders, ticks its pick sheets). Only the fields the
  // report's cells tick are taken, and only as true or false.
  api.signedIn("reportSave", (body, caller) => {
    const incoming = requireObject(body, "reportDoc");
    const stored = reportDocuments.find(requireId(incoming, "_id"));
    if (!stored) throw notFound("Report document not found");
    const { report } = build(caller, stored.reportName, stored.documentId || undefined);
    const changes: JsonObject = {};
    for (const field of editableFields(report)) {
      const value = incoming[field];
      if (value === undefined) continue;
      if (typeof value !== "boolean") throw badRequest(`"${field}" must be true or false`);
      changes[field] = value;
    }
    return { reportDoc: ReportDocuments.answer(reportDocuments.save(stored, changes)) };
  });
}
