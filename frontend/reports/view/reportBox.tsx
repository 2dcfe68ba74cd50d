import type { BoxContentRequest } from "../../workspace/frame/Boxes";
import { ReportView } from "./ReportView";

/** A report box's content, from what the window manager's `openReport` put in its payload. */
export function renderReportBox({ payload }: BoxContentRequest) {
  const documentId = payload.documentId;
  return (
    <ReportView
      reportName={String(payload.reportName ?? "")}
      documentId={typeof documentId === "string" && documentId !== "" ? documentId : null}
    />
  );
}
