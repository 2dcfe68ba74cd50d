import type { ReactNode, PointerEvent as ReactPointerEvent } from "react";
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import { Tooltip } from "../../foundation/Tooltip";
import type { SaveCtx } from "../boxes/boxController";
import { isLiveSnapshot } from "../windows/snapshotBoxes";
import type { HeaderControl } from "./frameGeometry";

export interface BoxHeaderProps {
  controls: HeaderControl[];
  title: string;
  titleClass: string | null;
  saveCtx: SaveCtx;
  rightSlot: ReactNode;
  /** The header menu of the content, if it has one. */
  menu: ReactNode;
  /** The payload of a snapshot box, for its labels. */
  snapshot: Rec | null;
  /** The older/newer steps of a floating snapshot box. */
  snapshotSteps?: ReactNode;
  onHeaderPointerDown?: (event: ReactPointerEvent) => void;
  onClose: () => void;
  onMinimise: () => void;
  onUnclip: () => void;
  onSwap: () => void;
  onClipLeft: () => void;
  onClipRight: () => void;
}

export function saveStateLabel(saveCtx: SaveCtx): "saving" | "unsaved" | "saved" {
  if (saveCtx.saving) return "saving";
  return saveCtx.hasUnsavedChanges ? "unsaved" : "saved";
}

function HeaderButton({
  label,
  onClick,
  children,
}: {
  label: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button type="button" className="os-box__button" data-box-action="" aria-label={label} onClick={onClick}>
      {children}
    </button>
  );
}

function snapshotLabels(snapshot: Rec): [string, string] {
  const live = isLiveSnapshot(snapshot);
  const creator = isRecord(snapshot.createdBy) ? firstText(snapshot.createdBy.user_full_name) : undefined;
  const date = firstText(snapshot.snapshotDate);
  return [
    live ? "Since Last Save" : (creator ?? "System"),
    date ? new Date(date).toLocaleString() : "current",
  ];
}

/** The header of a box: close, title (minimises), the dock buttons, and on the right the content's controls and save state. */
export function BoxHeader(props: BoxHeaderProps) {
  const has = (control: HeaderControl) => props.controls.includes(control);
  const state = saveStateLabel(props.saveCtx);
  return (
    <header className="os-box__header" onPointerDown={props.onHeaderPointerDown}>
      <HeaderButton label="close" onClick={props.onClose}>
        ×
      </HeaderButton>
      {has("title") && (
        <Tooltip content="minimize" placement="bottom" position="left">
          <button
            type="button"
            className={`os-box__title${props.titleClass ? ` ${props.titleClass}` : ""}`}
            data-box-action=""
            onClick={props.onMinimise}
          >
            {props.title}
          </button>
        </Tooltip>
      )}
      {has("unclip") && (
        <HeaderButton label="unclip" onClick={props.onUnclip}>
          unclip
        </HeaderButton>
      )}
      {has("move-right") && (
        <HeaderButton label="move right" onClick={props.onSwap}>
          →
        </HeaderButton>
      )}
      {has("move-left") && (
        <HeaderButton label="move left" onClick={props.onSwap}>
          ←
        </HeaderButton>
      )}
      {has("snapshot-steps") && props.snapshotSteps}
      {has("clip-left") && (
        <HeaderButton label="clip left" onClick={props.onClipLeft}>
          ⇤
        </HeaderButton>
      )}
      {has("clip-right") && (
        <HeaderButton label="clip right" onClick={props.onClipRight}>
          ⇥
        </HeaderButton>
      )}
      {has("clip-dock") && (
        <HeaderButton label="clip to dock" onClick={props.onClipLeft}>
          ⇤
        </HeaderButton>
      )}
      <span className="os-box__space" />
      {has("snapshot-labels") &&
        props.snapshot &&
        snapshotLabels(props.snapshot).map((label) => (
          <span key={label} className="os-box__label">
            {label}
          </span>
        ))}
      {has("content-controls") && props.rightSlot}
      {has("header-menu") && props.menu}
      {has("save-state") && (
        <button
          type="button"
          className={`os-box__save os-box__save--${state}`}
          data-box-action=""
          onClick={() => {
            if (state === "unsaved") props.saveCtx.onSave?.();
          }}
        >
          {state}
        </button>
      )}
    </header>
  );
}
