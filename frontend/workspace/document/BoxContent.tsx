import { isRecord, type Rec } from "../records";
import { DocumentJsonView } from "./DocumentJsonView";

/** A read-only JSON view of what a report or snapshot box was given, until their own views exist. */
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

/** What a box shows, by kind: a document of that entity, a report, a snapshot, or a generic payload. */
export function BoxContent({ kind, documentId, payload, readonly }: BoxContentProps) {
  if (kind === "snapshot") return <PayloadView value={payload.data ?? {}} />;
  if (kind === "report" || kind === "generic") return <PayloadView value={payload} />;
  return (
    <DocumentJsonView
      entity={kind}
      documentId={documentId}
      preloadedData={isRecord(payload._preloadedData) ? payload._preloadedData : undefined}
      preloadedBoxConfig={isRecord(payload._preloadedBoxConfig) ? payload._preloadedBoxConfig : undefined}
      preloadedInitialData={
        isRecord(payload._preloadedInitialData) ? payload._preloadedInitialData : undefined
      }
      readonly={readonly}
    />
  );
}
