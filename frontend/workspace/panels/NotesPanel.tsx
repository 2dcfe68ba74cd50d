import { type FormEvent, useState } from "react";
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { elapsed } from "../fields/displayFormats";
import { PanelPager } from "./PanelPager";
import { usePagedList } from "./usePagedList";
import { usePanelOpen } from "./usePanelOpen";

interface NotesAnswer {
  dialogue_docs?: Rec[];
  dialogue_page?: number;
  dialogue_pages?: number;
}

export interface NotesPanelProps {
  documentId: string | null;
  entity: string | null;
  /** A note was posted: it becomes the footer's last note. */
  onPosted: (note: Rec) => void;
}

/** The record's notes, newest first and paged, and a form to post one. Notes are plain text, shown as typed. */
export function NotesPanel({ documentId, entity, onPosted }: NotesPanelProps) {
  const { postFetch } = useConfig();
  const list = usePagedList(
    documentId
      ? (page) =>
          postFetch<NotesAnswer>("api/dialogueFetch", { document_id: documentId, page }).then((answer) => ({
            docs: answer.dialogue_docs,
            page: answer.dialogue_page,
            pages: answer.dialogue_pages,
          }))
      : null,
  );
  const [text, setText] = useState("");
  const [posting, setPosting] = useState(false);
  const open = usePanelOpen();

  const post = async (event?: FormEvent) => {
    event?.preventDefault();
    const note = text.trim();
    if (posting || note === "" || !documentId) return;
    setPosting(true);
    try {
      const answer = await postFetch<NotesAnswer>("api/postDialogue", {
        document_id: documentId,
        dialogue_html: note,
        entity,
      });
      // An answer after the panel has gone changes nothing.
      if (!open.current) return;
      const docs = answer.dialogue_docs ?? [];
      list.show(docs, 0, answer.dialogue_pages ?? 1);
      setText("");
      if (docs[0]) onPosted(docs[0]);
    } catch {
      // The API client has shown why; the text stays for another try.
    } finally {
      setPosting(false);
    }
  };

  return (
    <div className="os-notes">
      <form className="os-notes__form" onSubmit={(event) => void post(event)}>
        <textarea
          className="sw-input"
          rows={3}
          aria-label="Note"
          placeholder="Add a note…"
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        <button type="submit" className="os-btn" disabled={posting || text.trim() === ""}>
          {posting ? "…" : "Add"}
        </button>
      </form>
      {list.loading ? (
        <p className="os-panel__empty">Loading…</p>
      ) : list.docs.length === 0 ? (
        <p className="os-panel__empty">No notes yet</p>
      ) : (
        <ul className="os-notes__list">
          {list.docs.map((note, index) => (
            <li key={String(note._id ?? index)} className="os-notes__entry">
              <div className="os-notes__head">
                <span>{(isRecord(note.created_by) && firstText(note.created_by.user_full_name)) || "—"}</span>
                <span>{elapsed(note.created_date)}</span>
              </div>
              <div className="os-notes__text">{String(note.dialogue_html ?? "")}</div>
            </li>
          ))}
        </ul>
      )}
      <PanelPager page={list.page} pages={list.pages} onPage={list.load} />
    </div>
  );
}
