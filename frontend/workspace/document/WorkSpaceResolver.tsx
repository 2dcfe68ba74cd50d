import { isRecord, type Rec } from "../records";
import { DocumentJsonView, type JsonViewProps } from "./DocumentJsonView";
import { useEditJournal } from "./useEditJournal";
import { type ResolverInput, useWorkSpaceResolver } from "./useWorkSpaceResolver";
import type { ChangeMarks } from "./view/changeMarks";
import "./workSpaceResolver.css";

export interface WorkSpaceResolverProps extends ResolverInput {
  /** Change marks and list marks of a snapshot box. */
  diff?: ChangeMarks;
  arraySummaries?: Rec;
}

/** Offers journaled edits of an earlier session back; nothing is applied until the user chooses. */
function JournalOffer({ onRestore, onDiscard }: { onRestore: () => void; onDiscard: () => void }) {
  return (
    <section className="os-journal" aria-label="Unsaved edits from an earlier session">
      <span className="os-journal__text">Unsaved edits from an earlier session</span>
      <button type="button" className="os-btn" onClick={onRestore}>
        Restore unsaved edits
      </button>
      <button type="button" className="os-btn os-btn-alt" onClick={onDiscard}>
        Discard
      </button>
    </section>
  );
}

/**
 * A document box's content: the record resolved for the box (loaded, edited, saved,
 * journaled), laid out by the document view.
 */
export function WorkSpaceResolver({ diff, arraySummaries, ...input }: WorkSpaceResolverProps) {
  const resolver = useWorkSpaceResolver(input);
  const { data, boxConfig, baseline } = resolver;
  const journal = useEditJournal({
    documentId: input.documentId,
    entity: input.entity,
    data,
    baseline,
    enabled: !input.readonly,
    onRestore: resolver.patchData,
  });

  if (resolver.loading) return <p className="os-json__status">Loading…</p>;
  if (!data) return <p className="os-json__status">Failed to load document.</p>;

  // What the document view takes; the JSON stand-in also replaces the whole record.
  const view: JsonViewProps = {
    entity: input.entity,
    documentId: input.documentId,
    data,
    schema: isRecord(boxConfig?.workspaceSchema) ? boxConfig.workspaceSchema : undefined,
    loading: false,
    readOnly: input.readonly,
    diff,
    arraySummaries,
    updateField: resolver.updateField,
    setData: resolver.setData,
  };
  return (
    <div className="os-resolver">
      {journal.offer && <JournalOffer onRestore={journal.restore} onDiscard={journal.discard} />}
      <DocumentJsonView {...view} />
    </div>
  );
}
