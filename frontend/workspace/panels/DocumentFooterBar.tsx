import type { ReactNode } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { Tooltip } from "../../foundation/Tooltip";
import { useConfig } from "../config/useConfig";
import { footerMenuItems, notePreview, taskButton } from "./footerTexts";
import { HeaderMenu } from "./HeaderMenu";
import { isPanelName, type PanelName } from "./panelNames";
import { useClock } from "./useClock";
import { useLockToggle } from "./useLockToggle";

export interface DocumentFooterBarProps {
  documentId: string;
  openPanel: PanelName | null;
  /** Opens the panel, or closes it when it is the open one. */
  onTogglePanel: (panel: PanelName) => void;
  /** Closes the open panel (opening the footer's menu does). */
  onClosePanel: () => void;
  inactive: boolean;
  /** The record was never saved: it has no tasks yet. */
  temp: boolean;
  canFiles: boolean;
  uploads: number;
  /** `date` and `assignedUser` of the record's next reminder. */
  reminder: Rec | undefined;
  flagged: boolean;
  lastNote: Rec | null;
  /** The resize grip of a floating box. */
  resizeGrip?: ReactNode;
}

const buttonClass = (modifiers: (string | false)[]) =>
  [
    "os-box__footer-button",
    ...modifiers.filter(Boolean).map((name) => `os-box__footer-button--${name}`),
  ].join(" ");

/**
 * The footer of a document box. Left: the menu (panels, lock) and the files button.
 * Right: "REMOVED", another user's padlock, the flag, the notes button with the last note
 * and the task button. Its controls are box actions, so pressing them never drags the box.
 */
export function DocumentFooterBar(props: DocumentFooterBarProps) {
  const { documentId, openPanel, onTogglePanel } = props;
  const { lockedDocs, currentUserId } = useConfig();
  const toggleLock = useLockToggle(documentId);
  const now = useClock();
  const lock = lockedDocs[documentId];
  const heldByOther = lock !== undefined && lock.user_id !== currentUserId;
  const task = taskButton(props.reminder, openPanel === "reminder", now);
  const note = props.lastNote && notePreview(props.lastNote, now);

  const select = (key: string) => {
    if (key === "lock" || key === "unlock") void toggleLock();
    else if (isPanelName(key)) onTogglePanel(key);
  };
  return (
    <footer className="os-box__footer">
      <HeaderMenu
        inactive={props.inactive}
        placement="up"
        align="left"
        footerItems={footerMenuItems(lock, currentUserId)}
        onSelectOverlay={select}
        onOpen={props.onClosePanel}
      />
      {props.canFiles && (
        <button
          type="button"
          className={buttonClass([openPanel === "files" && "open", props.uploads > 0 && "busy"])}
          data-box-action=""
          onClick={() => onTogglePanel("files")}
        >
          {props.uploads > 0 ? "uploading" : "files"}
        </button>
      )}
      <span className="os-box__space" />
      {props.inactive && <span className="os-box__removed">REMOVED</span>}
      {heldByOther && (
        <Tooltip content={lock.user_full_name} placement="top" position="right">
          <span className="os-box__lock" role="img" aria-label={`Locked by ${lock.user_full_name}`}>
            🔒
          </span>
        </Tooltip>
      )}
      {props.flagged && (
        <button
          type="button"
          className={buttonClass(["flag", openPanel === "flags" && "open"])}
          data-box-action=""
          onClick={() => onTogglePanel("flags")}
        >
          flag
        </button>
      )}
      <button
        type="button"
        className={buttonClass([openPanel === "notes" ? "open" : "faded"])}
        data-box-action=""
        aria-label="notes"
        onClick={() => onTogglePanel("notes")}
      >
        {note ? (
          <>
            <span className="os-box__note-head">{note.head}</span> {note.text}
          </>
        ) : (
          "add note"
        )}
      </button>
      {!props.temp && (
        <button
          type="button"
          className={buttonClass([`task-${task.tone}`])}
          data-box-action=""
          aria-label="tasks"
          onClick={() => onTogglePanel("reminder")}
        >
          {task.text}
        </button>
      )}
      {props.resizeGrip}
    </footer>
  );
}
