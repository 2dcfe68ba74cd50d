import { isRecord, type Rec } from "../../foundation/jsonRecord";
import type { ChangeMarks } from "./view/changeMarks";
import { WorkSpaceResolver } from "./WorkSpaceResolver";
import "./payloadView.css";

/** A read-only JSON view of what a generic box was given (a report box too, where no report view is given). */
function PayloadView({ value }: { value: unknown }) {
  return (
    <div className="os-json">
      <textarea
        className="os-json__text"
        aria-label="Record"
        readOnly
        value={JSON.stringify(value, null, 2)}
      />
    </div>
  );
}

export interface BoxContentProps {
  kind: string;
  documentId: string;
  payload: Rec;
  readonly: boolean;
}

const recordOrNone = (value: unknown) => (isRecord(value) ? value : undefined);

/**
 * What a box shows, by kind: a document of that entity, a snapshot (a read-only document
 * with change marks), a report, or a generic payload.
 */
export function BoxContent({ kind, documentId, payload, readonly }: BoxContentProps) {
  if (kind === "snapshot") {
    const data = recordOrNone(payload.data) ?? {};
    // Each step of the box to another version shows that version afresh.
    return (
      <WorkSpaceResolver
        key={String(payload.snapshotId ?? "live")}
        entity={String(payload.entity ?? "")}
        documentId={String(data._id ?? documentId)}
        preloadedData={data}
        preloadedBoxConfig={recordOrNone(payload.box_config)}
        readonly
        diff={recordOrNone(payload.diff) as ChangeMarks | undefined}
        arraySummaries={recordOrNone(payload.array_summaries)}
      />
    );
  }
  if (kind === "report" || kind === "generic") return <PayloadView value={payload} />;
  return (
    <WorkSpaceResolver
      entity={kind}
      documentId={documentId}
      preloadedData={recordOrNone(payload._preloadedData)}
      preloadedBoxConfig={recordOrNone(payload._preloadedBoxConfig)}
      preloadedInitialData={recordOrNone(payload._preloadedInitialData)}
      refreshOnMount={payload._preloadedStale === true}
      readonly={readonly}
    />
  );
}
