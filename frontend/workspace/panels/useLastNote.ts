import { useCallback, useEffect, useRef, useState } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { DOC_PATCH_EVENT, type DocPatchDetail } from "../live/liveEvents";

/**
 * The document's last note for the footer's notes button: fetched when the document
 * changes, replaced by a note posted here (`setLastNote`) or in another window (the live
 * patch `dialogue_doc`); null while none is known.
 */
export function useLastNote(documentId: string | null): [Rec | null, (note: Rec) => void] {
  const { postFetch } = useConfig();
  const [lastNote, setLastNoteState] = useState<Rec | null>(null);
  // A note posted or pushed is newer than whatever a fetch still on its way answers.
  const known = useRef(false);
  const setLastNote = useCallback((note: Rec) => {
    known.current = true;
    setLastNoteState(note);
  }, []);

  useEffect(() => {
    known.current = false;
    setLastNoteState(null);
    if (!documentId) return;
    let current = true;
    postFetch<{ dialogue_doc?: Rec | null }>("api/dialogueFetchLast", { document_id: documentId }).then(
      (answer) => {
        if (current && !known.current) setLastNoteState(answer.dialogue_doc ?? null);
      },
      () => {},
    );
    const onPatch = (event: Event) => {
      const { docId, patch } = (event as CustomEvent<DocPatchDetail>).detail;
      if (docId === documentId && isRecord(patch.dialogue_doc)) setLastNote(patch.dialogue_doc);
    };
    window.addEventListener(DOC_PATCH_EVENT, onPatch);
    return () => {
      current = false;
      window.removeEventListener(DOC_PATCH_EVENT, onPatch);
    };
  }, [documentId, postFetch, setLastNote]);

  return [lastNote, setLastNote];
}
