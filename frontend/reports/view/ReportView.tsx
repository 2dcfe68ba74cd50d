import { useCallback, useEffect, useRef, useState } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { useToast } from "../../foundation/toast/useToast";
import { useBoxController } from "../../workspace/boxes/boxController";
import { useConfig } from "../../workspace/config/useConfig";
import { type ExportProgress, exportReportPages } from "../export/exportReportPages";
import { nextFrames } from "../frameWaits";
import { ReportHeaderControls } from "./ReportHeaderControls";
import { ReportPages } from "./ReportPages";
import { isDirty, saveButtonState, toggledField, workingCopyAfterSave } from "./reportDocument";
import "./reportView.css";

export interface ReportViewProps {
  reportName: string;
  /** The record the report is about, or null for a report of a list. */
  documentId: string | null;
}

interface ReportAnswer {
  report?: unknown;
  reportDoc?: unknown;
}

/** The name the exported file is given: the report's export name, else its title, else its name. */
function exportNameOf(report: Rec, reportName: string): string {
  for (const name of [report.report_export_name, report.title]) {
    if (typeof name === "string" && name.trim() !== "") return name;
  }
  return reportName;
}

/**
 * A report box's content: fetches the report, keeps the saved and the working copy of
 * its document (shop-table cells toggle its fields), saves it, exports the pages, and
 * puts Export and the save state into the box header.
 */
export function ReportView({ reportName, documentId }: ReportViewProps) {
  const { postFetch } = useConfig();
  const { showToast } = useToast();
  const controller = useBoxController();
  const [loading, setLoading] = useState(true);
  const [report, setReport] = useState<Rec | null>(null);
  const [savedDoc, setSavedDoc] = useState<Rec | null>(null);
  const [localDoc, setLocalDoc] = useState<Rec | null>(null);
  const [saving, setSaving] = useState(false);
  const [exportProgress, setExportProgress] = useState<ExportProgress | null>(null);
  const pagesRoot = useRef<HTMLDivElement>(null);
  const shown = useRef(true);
  const latestFetch = useRef(0);
  const savingNow = useRef(false);
  const latestLocalDoc = useRef(localDoc);
  latestLocalDoc.current = localDoc;

  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  useEffect(() => {
    const fetchNumber = ++latestFetch.current;
    const newest = () => shown.current && fetchNumber === latestFetch.current;
    setLoading(true);
    postFetch<ReportAnswer>("api/reportFetch", { report_name: reportName, document_id: documentId }).then(
      (answer) => {
        if (!newest()) return;
        const doc = isRecord(answer?.reportDoc) ? answer.reportDoc : null;
        setReport(isRecord(answer?.report) ? answer.report : null);
        setSavedDoc(doc);
        setLocalDoc(doc ? { ...doc } : null);
        setLoading(false);
      },
      (error: unknown) => {
        console.error("reportFetch error:", error);
        if (newest()) setLoading(false);
      },
    );
  }, [postFetch, reportName, documentId]);

  const canSave = Boolean(report?.can_save);
  const dirty = isDirty(canSave, savedDoc, localDoc);

  const toggleCell = useCallback((field: string) => {
    setLocalDoc((working) => (working ? toggledField(working, field) : working));
  }, []);

  const save = useCallback(async () => {
    const sent = latestLocalDoc.current;
    if (!sent || savingNow.current) return;
    savingNow.current = true;
    setSaving(true);
    try {
      const answer = await postFetch<{ reportDoc?: unknown }>("api/reportSave", { reportDoc: sent });
      if (shown.current && isRecord(answer?.reportDoc)) {
        const stored = answer.reportDoc;
        setSavedDoc(stored);
        setLocalDoc((current) => workingCopyAfterSave(stored, sent, current));
      }
    } catch (error) {
      // The toast has told the user; both copies stay, so the button still reads "unsaved".
      console.error("reportSave error:", error);
    } finally {
      savingNow.current = false;
      if (shown.current) setSaving(false);
    }
  }, [postFetch]);

  const exporting = exportProgress !== null;
  const runExport = useCallback(async () => {
    const root = pagesRoot.current;
    if (!report || !root) return;
    setExportProgress({ stage: "pictures", done: 0, total: 0 });
    // Let the button show "Exporting…" before the pages are drawn.
    await nextFrames(2);
    try {
      await exportReportPages(exportNameOf(report, reportName), root, (progress) => {
        if (shown.current) setExportProgress(progress);
      });
    } catch (error) {
      console.error("exportReportPages error:", error);
      if (shown.current)
        showToast(`Export failed: ${String(error instanceof Error ? error.message : error)}`);
    } finally {
      if (shown.current) setExportProgress(null);
    }
  }, [report, reportName, showToast]);

  const saveState = canSave ? saveButtonState(saving, dirty) : null;
  useEffect(() => {
    controller.setRightSlot(
      <ReportHeaderControls
        exportProgress={exportProgress}
        canExport={!loading && report !== null}
        onExport={() => void runExport()}
        saveState={saveState}
        onSave={() => {
          if (dirty && !saving) void save();
        }}
      />,
    );
  }, [controller, exportProgress, loading, report, runExport, saveState, dirty, saving, save]);
  useEffect(() => () => controller.setRightSlot(null), [controller]);

  if (loading) return <div className="rp-status">Loading report…</div>;
  if (!report) return <div className="rp-status">Failed to load report.</div>;
  return (
    <div className={`rp-view${exporting ? " rp-view--exporting" : ""}`}>
      <ReportPages
        report={report}
        localDoc={localDoc}
        onCellClick={canSave ? toggleCell : undefined}
        pagesRef={pagesRoot}
      />
    </div>
  );
}
