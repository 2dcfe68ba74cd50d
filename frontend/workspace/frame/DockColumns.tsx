import { type ReactNode, useRef, useState } from "react";
import type { OpenBox } from "../boxes/globalBoxHooks";
import { useWorkSpaceActions, useWorkSpaceState } from "../windows/useWorkSpace";
import type { DockEntry, DockSide } from "../windows/windowModel";
import { ScopedOpenBoxContext } from "../windows/workSpaceContext";
import { DockedBox, type RenderBoxContent } from "./Boxes";
import {
  listWidthOnDrag,
  MIN_COLUMN_WIDTH,
  rightWidthOnDrag,
  storedListWidth,
  storedRightWidth,
  storeListWidth,
  storeRightWidth,
} from "./columnWidths";
import { useColumnDrag } from "./useColumnDrag";
import "./dockColumns.css";

function DockSlot({
  side,
  entry,
  capacity,
  renderContent,
}: {
  side: DockSide;
  entry: DockEntry | null;
  capacity: number;
  renderContent: RenderBoxContent;
}) {
  if (!entry) return <div className="os-dock__empty" data-dock-slot={side} />;
  const payload = {
    _id: entry.documentId,
    _preloadedData: entry.preloadedData,
    _preloadedBoxConfig: entry.preloadedBoxConfig,
    _preloadedInitialData: entry.preloadedInitialData,
  };
  return (
    <DockedBox
      key={entry.documentId}
      side={side}
      entity={entry.entity}
      documentId={entry.documentId}
      capacity={capacity}
      content={renderContent({ kind: entry.entity, documentId: entry.documentId, payload, readonly: false })}
    />
  );
}

function ColumnHandle({ onPointerDown }: { onPointerDown: (event: React.PointerEvent) => void }) {
  return (
    <button
      type="button"
      className="os-dock__handle"
      aria-label="Resize columns"
      onPointerDown={onPointerDown}
    />
  );
}

/**
 * The workspace's columns: the list column, then as many dock columns as the capacity
 * gives (the left slot in the first, the right slot in a second of its own width), with
 * a resize handle before each dock column. What the list and each box show is rendered by
 * the caller; the list adapts to its own measured width.
 */
export function DockColumns({
  renderList,
  renderContent,
}: {
  renderList: () => ReactNode;
  renderContent: RenderBoxContent;
}) {
  const { dockLeft, dockRight, dockCapacity } = useWorkSpaceState();
  const { openFromLeft } = useWorkSpaceActions();
  const container = useRef<HTMLDivElement>(null);
  const centre = useRef<HTMLDivElement>(null);
  const [listWidth, setListWidth] = useState(storedListWidth);
  const [rightWidth, setRightWidth] = useState(storedRightWidth);

  // Each drag measures at the press what it depends on: the centre column, for one, shrinks
  // as the right column grows, so measured during the drag it would stop it early.
  const dragList = useColumnDrag(
    () => {
      const containerWidth = container.current?.clientWidth ?? window.innerWidth;
      return (dx) => listWidthOnDrag(listWidth, dx, containerWidth, dockCapacity, rightWidth);
    },
    setListWidth,
    storeListWidth,
  );
  const dragRight = useColumnDrag(
    () => {
      const centreWidth = centre.current?.getBoundingClientRect().width ?? MIN_COLUMN_WIDTH;
      return (dx) => rightWidthOnDrag(rightWidth, dx, centreWidth);
    },
    setRightWidth,
    storeRightWidth,
  );

  // Documents opened from inside the left slot land beside it.
  const openBesideLeft: OpenBox = (entity, documentId) => openFromLeft(entity, documentId);

  const docked = dockCapacity > 0;
  return (
    <div className="os-dock" ref={container}>
      <div className="os-dock__list" style={docked ? { width: listWidth, flex: "none" } : undefined}>
        {renderList()}
      </div>
      {docked && (
        <>
          <ColumnHandle onPointerDown={dragList} />
          <div className="os-dock__column" ref={centre}>
            <ScopedOpenBoxContext.Provider value={openBesideLeft}>
              <DockSlot side="left" entry={dockLeft} capacity={dockCapacity} renderContent={renderContent} />
            </ScopedOpenBoxContext.Provider>
          </div>
        </>
      )}
      {dockCapacity === 2 && (
        <>
          <ColumnHandle onPointerDown={dragRight} />
          <div className="os-dock__column" style={{ width: rightWidth, flex: "none" }}>
            <DockSlot side="right" entry={dockRight} capacity={dockCapacity} renderContent={renderContent} />
          </div>
        </>
      )}
    </div>
  );
}
