import type { PointerEvent as ReactPointerEvent } from "react";
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import { LockControl } from "./LockControl";
import type { PanelName } from "./SidePanel";

export interface BoxFooterProps {
  kind: string;
  /** The document of an editable document box: its lock is shown. */
  lockDocumentId: string | null;
  inactive: boolean;
  canFiles: boolean;
  openPanel: PanelName | null;
  onTogglePanel: (panel: PanelName) => void;
  uploads: number;
  lastNote: Rec | null;
  onResizePointerDown?: (event: ReactPointerEvent) => void;
}

const NOTE_PREVIEW_LENGTH = 15;

function notePreview(note: Rec): string {
  const author = isRecord(note.created_by) ? (firstText(note.created_by.user_code) ?? "?") : "?";
  const text = String(note.dialogue_html ?? "");
  const cut = text.length > NOTE_PREVIEW_LENGTH ? `${text.slice(0, NOTE_PREVIEW_LENGTH)}…` : text;
  return `${author}: ${cut}`;
}

/**
 * The plain footer of a box: the lock of an editable document, the files button of
 * documents that take files (it reads "uploading" while uploads run), "REMOVED" for an
 * inactive record, the last note, and the resize grip of floating boxes.
 * Its controls are box actions, so pressing them never starts a box drag.
 */
export function BoxFooter(props: BoxFooterProps) {
  return (
    <footer className="os-box__footer">
      {props.kind === "snapshot" && <span className="os-box__label">SNAPSHOT</span>}
      {props.lockDocumentId && <LockControl documentId={props.lockDocumentId} />}
      {props.canFiles && (
        <button
          type="button"
          className={`os-box__footer-button${props.openPanel === "files" ? " os-box__footer-button--open" : ""}${props.uploads > 0 ? " os-box__footer-button--busy" : ""}`}
          data-box-action=""
          onClick={() => props.onTogglePanel("files")}
        >
          {props.uploads > 0 ? "uploading" : "files"}
        </button>
      )}
      <span className="os-box__space" />
      {props.inactive && <span className="os-box__removed">REMOVED</span>}
      {props.lastNote && <span className="os-box__note">{notePreview(props.lastNote)}</span>}
      {props.onResizePointerDown && (
        <button
          type="button"
          className="os-box__grip"
          data-box-action=""
          aria-label="Resize"
          title="Resize"
          onPointerDown={props.onResizePointerDown}
        />
      )}
    </footer>
  );
}
