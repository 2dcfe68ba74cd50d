import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { useDocumentViewDrag } from "../drag/useDocumentViewDrag";
import { useEditJournal } from "./useEditJournal";
import { type ResolverInput, useWorkSpaceResolver } from "./useWorkSpaceResolver";
import type { ChangeMarks } from "./view/changeMarks";
import { DocumentView } from "./view/DocumentView";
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
 * journaled), laid out by the document view, whose cards drag to other boxes.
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
  const drag = useDocumentViewDrag(input.entity, input.documentId);

  return (
    <div className="os-resolver">
      {journal.offer && <JournalOffer onRestore={journal.restore} onDiscard={journal.discard} />}
      <DocumentView
        entity={input.entity}
        documentId={input.documentId}
        data={data}
        schema={isRecord(boxConfig?.workspaceSchema) ? boxConfig.workspaceSchema : undefined}
        loading={resolver.loading}
        readOnly={input.readonly}
        diff={diff}
        arraySummaries={arraySummaries}
        updateField={resolver.updateField}
        onStartDrag={input.readonly ? undefined : drag.onStartDrag}
        dragged={drag.dragged}
      />
    </div>
  );
}
