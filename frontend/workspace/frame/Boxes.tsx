import { type ReactNode, useRef } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useElementWidth } from "../../foundation/ui/useElementWidth";
import type { DockSide, FloatEntry } from "../windows/windowModel";
import { BoxFrame, type BoxIdentity } from "./BoxFrame";
import { widthClass } from "./frameGeometry";
import { useFloatGeometry } from "./useFloatGeometry";

/** What a box is asked to show: the frame draws around whatever the workspace renders for it. */
export interface BoxContentRequest {
  kind: string;
  documentId: string;
  payload: Rec;
  readonly: boolean;
}

/** Renders a box's content; given to the box layers by the workspace screen. */
export type RenderBoxContent = (request: BoxContentRequest) => ReactNode;

const NOT_DOCUMENTS = new Set(["report", "snapshot", "generic"]);

/** Whether a floating box of this kind shows a document (its kind is then the entity). */
export function isDocumentKind(kind: string): boolean {
  return !NOT_DOCUMENTS.has(kind);
}

/** A floating box: placed, dragged and resized by the pointer. */
export function FloatingBox({
  entry,
  capacity,
  content,
}: {
  entry: FloatEntry;
  capacity: number;
  content: ReactNode;
}) {
  const element = useRef<HTMLElement>(null);
  const geometry = useFloatGeometry(entry, element);
  const document = isDocumentKind(entry.kind);
  const box: BoxIdentity = {
    boxId: entry.id,
    place: "float",
    kind: entry.kind,
    readonly: entry.readonly,
    initialTitle: entry.title,
    titleClass: entry.titleClass,
    documentId: document ? String(entry.payload._id ?? entry.id) : null,
    entity: document ? entry.kind : null,
    snapshot: entry.kind === "snapshot" ? (entry.payload as Rec) : null,
  };
  const { placement } = geometry;
  return (
    <BoxFrame
      box={box}
      elementRef={element}
      content={content}
      capacity={capacity}
      shell={{
        widthClass: "wide",
        placement,
        moving: geometry.moving,
        style: {
          left: placement.x,
          top: placement.y,
          width: placement.w,
          height: placement.h,
          zIndex: entry.zIndex,
        },
        onHeaderPointerDown: geometry.startDrag,
        onResizePointerDown: geometry.startResize,
      }}
    />
  );
}

/** A box in a dock slot: it fills its column and adapts its header to the column's width. */
export function DockedBox({
  side,
  entity,
  documentId,
  capacity,
  content,
}: {
  side: DockSide;
  entity: string;
  documentId: string;
  capacity: number;
  content: ReactNode;
}) {
  const element = useRef<HTMLElement>(null);
  const width = useElementWidth(element, true);
  const box: BoxIdentity = {
    boxId: `dock-${side}`,
    place: side === "left" ? "dock-left" : "dock-right",
    kind: entity,
    readonly: false,
    initialTitle: entity,
    titleClass: null,
    documentId,
    entity,
    snapshot: null,
  };
  return (
    <BoxFrame
      box={box}
      elementRef={element}
      content={content}
      capacity={capacity}
      shell={{ widthClass: widthClass(width) }}
    />
  );
}
