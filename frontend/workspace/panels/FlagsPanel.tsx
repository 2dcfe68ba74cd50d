import { useEffect } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { DOC_PATCH_EVENT, type DocPatchDetail } from "../live/liveEvents";
import { usePanelList } from "./usePanelList";

/**
 * The flags raised on the record, each with its mute button. A mute changes nothing here
 * by itself: the new list comes back as a live patch (`flag_docs`).
 */
export function FlagsPanel({ documentId, entity }: { documentId: string | null; entity: string | null }) {
  const { postFetch } = useConfig();
  const {
    list: flags,
    setList: setFlags,
    loading,
  } = usePanelList(
    "api/flagFetch",
    documentId && entity ? { document_id: documentId, options: { flag_document_entity: entity } } : null,
    "flags",
  );

  useEffect(() => {
    if (!documentId) return;
    const onPatch = (event: Event) => {
      const { docId, patch } = (event as CustomEvent<DocPatchDetail>).detail;
      if (docId === documentId && Array.isArray(patch.flag_docs)) setFlags(patch.flag_docs as Rec[]);
    };
    window.addEventListener(DOC_PATCH_EVENT, onPatch);
    return () => window.removeEventListener(DOC_PATCH_EVENT, onPatch);
  }, [documentId, setFlags]);

  const toggleMute = (flag: Rec) =>
    postFetch("api/flagToggleMute", {
      flag_id: flag._id,
      flag_document_entity: entity,
      flag_document_id: documentId,
    }).catch(() => {});

  if (loading) return <p className="os-panel__empty">Loading…</p>;
  if (flags.length === 0) return <p className="os-panel__empty">No flags</p>;
  return (
    <ul className="os-flags">
      {flags.map((flag, index) => {
        const muted = Boolean(flag.flag_muted_at);
        return (
          <li key={String(flag._id ?? index)} className="os-flags__row">
            <span className="os-flags__message">{String(flag.flag_message ?? "")}</span>
            <button
              type="button"
              className={`os-btn${muted ? " os-flags__muted" : ""}`}
              title={muted ? "Unmute" : "Mute"}
              onClick={() => void toggleMute(flag)}
            >
              {muted ? "muted" : "mute"}
            </button>
          </li>
        );
      })}
    </ul>
  );
}
