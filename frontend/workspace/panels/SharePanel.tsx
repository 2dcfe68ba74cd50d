import { useState } from "react";
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { elapsed } from "../fields/displayFormats";
import { MultiRecordPicker } from "../fields/MultiRecordPicker";
import { usePanelList } from "./usePanelList";
import { usePanelOpen } from "./usePanelOpen";

export interface SharePanelProps {
  documentId: string | null;
  entity: string | null;
  title: string;
}

const nameOf = (value: unknown) =>
  isRecord(value) ? firstText(value.user_full_name, value.document_title) : undefined;

/** Sends the record to colleagues with an optional message, and lists to whom it went and whether they opened it. */
export function SharePanel({ documentId, entity, title }: SharePanelProps) {
  const { postFetch } = useConfig();
  const {
    list: shares,
    setList: setShares,
    loading,
  } = usePanelList(
    "api/linkFetch",
    documentId ? { document_id: documentId, options: { link_entity: entity } } : null,
    "link_docs",
  );
  const [recipients, setRecipients] = useState<Rec[]>([]);
  const [message, setMessage] = useState("");
  const [sending, setSending] = useState(false);
  const open = usePanelOpen();

  const send = async () => {
    if (recipients.length === 0 || sending) return;
    setSending(true);
    try {
      const answer = await postFetch<{ link_docs?: Rec[] }>("api/linkEdit", {
        boxData: {
          link_entity: entity,
          link_document_id: documentId,
          link_message: message,
          link_users: recipients,
          title: title || entity,
        },
      });
      if (!open.current) return;
      setRecipients([]);
      setMessage("");
      if (Array.isArray(answer.link_docs)) setShares(answer.link_docs);
    } catch (error) {
      console.error("[SharePanel] send failed:", error);
    } finally {
      if (open.current) setSending(false);
    }
  };

  return (
    <div className="os-share">
      <div className="os-share__top">
        <MultiRecordPicker
          name="Share with"
          value={recipients}
          onChange={setRecipients}
          entity="staff"
          displayKey="document_title"
          placeholder="Share with…"
        />
        <button
          type="button"
          className="os-btn"
          disabled={recipients.length === 0 || sending}
          onClick={() => void send()}
        >
          {sending ? "Sending…" : "Send"}
        </button>
      </div>
      <input
        className="sw-input os-panel__wide"
        type="text"
        aria-label="Message"
        placeholder="Message (optional)"
        value={message}
        onChange={(event) => setMessage(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") void send();
        }}
      />
      <hr className="os-share__rule" />
      {loading ? (
        <p className="os-panel__empty">Loading…</p>
      ) : shares.length === 0 ? (
        <p className="os-panel__empty">empty</p>
      ) : (
        <table className="os-panel__table">
          <thead>
            <tr>
              <th>Sent To</th>
              <th style={{ width: 90 }}>Sent</th>
              <th style={{ width: 90 }}>Opened</th>
              <th>Sent By</th>
            </tr>
          </thead>
          <tbody>
            {shares.map((share, index) => (
              <tr key={String(share._id ?? index)}>
                <td>{nameOf(share.link_user) ?? "—"}</td>
                <td>{elapsed(share.created_date)}</td>
                <td>{share.link_seen_date ? elapsed(share.link_seen_date) : ""}</td>
                <td>{nameOf(share.created_by) ?? "—"}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
