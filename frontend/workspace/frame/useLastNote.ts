import { useEffect, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";

/** The document's last note, for the footer's notes button; null while none is known. */
export function useLastNote(documentId: string | null): Rec | null {
  const { postFetch } = useConfig();
  const [lastNote, setLastNote] = useState<Rec | null>(null);
  useEffect(() => {
    setLastNote(null);
    if (!documentId) return;
    let current = true;
    postFetch<{ dialogue_doc?: Rec | null }>("api/dialogueFetchLast", { document_id: documentId }).then(
      (answer) => current && setLastNote(answer.dialogue_doc ?? null),
      () => {},
    );
    return () => {
      current = false;
    };
  }, [documentId, postFetch]);
  return lastNote;
}
