import {
  type CSSProperties,
  type ReactNode,
  type PointerEvent as ReactPointerEvent,
  type RefObject,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { appSounds, useSound } from "../../foundation/sound";
import {
  type BoxConfigCtx,
  type BoxController,
  BoxControllerContext,
  initialBoxConfigCtx,
  initialSaveCtx,
  type PanelContextName,
  type SaveCtx,
} from "../boxes/boxController";
import { winElementRegistry } from "../boxes/winElementRegistry";
import { useConfig } from "../config/useConfig";
import { useBoxFiles } from "../files/useBoxFiles";
import { useWorkSpaceActions } from "../windows/useWorkSpace";
import type { DockSide } from "../windows/windowModel";
import { BoxFooter } from "./BoxFooter";
import { BoxHeader } from "./BoxHeader";
import { type BoxPlace, headerControls, type Placement, type WidthClass } from "./frameGeometry";
import { HeaderMenu } from "./HeaderMenu";
import { type PanelName, SidePanel } from "./SidePanel";
import { useLastNote } from "./useLastNote";
import "./boxFrame.css";

/** Who a box is: its id, where it sits and what it shows. */
export interface BoxIdentity {
  boxId: string;
  place: BoxPlace;
  kind: string;
  readonly: boolean;
  initialTitle: string;
  titleClass: string | null;
  /** The document shown (document boxes only). */
  documentId: string | null;
  entity: string | null;
  /** The snapshot payload of a snapshot box. */
  snapshot: Rec | null;
}

/** How the box sits on screen: given by the floating or docked wrapper. */
export interface BoxShell {
  widthClass: WidthClass;
  style?: CSSProperties;
  moving?: "drag" | "resize" | null;
  placement?: Placement;
  onHeaderPointerDown?: (event: ReactPointerEvent) => void;
  onResizePointerDown?: (event: ReactPointerEvent) => void;
}

export interface BoxFrameProps {
  box: BoxIdentity;
  shell: BoxShell;
  /** The dock capacity, which decides the clip buttons. */
  capacity: number;
  elementRef: RefObject<HTMLElement | null>;
  content: ReactNode;
}

/**
 * The frame around every box: header with title and box buttons, the content, a side
 * panel, a footer, closing with confirmation, file drops and uploads. Floating boxes
 * also move, resize and come to the front; docked boxes adapt to their column's width.
 */
export function BoxFrame({ box, shell, capacity, elementRef: element, content }: BoxFrameProps) {
  const { boxId, documentId, entity } = box;
  const floating = box.place === "float";
  const dockSide: DockSide | null =
    box.place === "dock-left" ? "left" : box.place === "dock-right" ? "right" : null;
  const actions = useWorkSpaceActions();
  const { postFetch } = useConfig();
  const playWarning = useSound(appSounds.warning);
  const playMove = useSound(appSounds.move);

  const [title, setTitleState] = useState(box.initialTitle);
  const [saveCtx, setSaveCtx] = useState<SaveCtx>(initialSaveCtx);
  const [configCtx, setBoxConfigCtx] = useState<BoxConfigCtx>(initialBoxConfigCtx);
  // The side panels' inputs as the content reports them, for the panels that read them.
  const panelContexts = useRef<Partial<Record<PanelContextName, Rec>>>({});
  const [rightSlot, setRightSlot] = useState<ReactNode>(null);
  const actionHandler = useRef<((action: Rec) => void) | null>(null);
  const closeWithoutSaving = useRef<(() => void) | null>(null);
  const [openPanel, setOpenPanel] = useState<PanelName | null>(null);
  const [confirmingClose, setConfirmingClose] = useState(false);
  const files = useBoxFiles({ boxId, documentId, entity });
  const lastNote = useLastNote(documentId);

  const width = shell.widthClass;

  // Register the element for hit tests (file drops) while the box is shown.
  useEffect(() => {
    if (element.current) winElementRegistry.register(boxId, element.current);
    return () => winElementRegistry.unregister(boxId);
  }, [boxId, element]);

  const updateFloatTitle = actions.updateFloatTitle;
  const controller = useMemo<BoxController>(
    () => ({
      setTitle: (next) => {
        setTitleState(next);
        if (floating) updateFloatTitle(boxId, next);
      },
      setSaveCtx,
      setBoxConfigCtx,
      setActionHandler: (handler) => {
        actionHandler.current = handler;
      },
      setCloseWithoutSaving: (handler) => {
        closeWithoutSaving.current = handler;
      },
      setRightSlot,
      setReminderCtx: (ctx) => {
        panelContexts.current.reminder = ctx;
      },
      setFlagsCtx: (ctx) => {
        panelContexts.current.flags = ctx;
      },
      setLinksCtx: (ctx) => {
        panelContexts.current.links = ctx;
      },
      setSnapshotCtx: (ctx) => {
        panelContexts.current.snapshot = ctx;
      },
      setGraphCtx: (ctx) => {
        panelContexts.current.graph = ctx;
      },
      setWinMeta: (docId, docEntity) => winElementRegistry.setDocument(boxId, docId, docEntity),
      clearWinMeta: () => winElementRegistry.clearDocument(boxId),
    }),
    [boxId, floating, updateFloatTitle],
  );

  const { fetchFiles } = files;
  const togglePanel = useCallback(
    (panel: PanelName) => {
      setOpenPanel((current) => (current === panel ? null : panel));
      if (panel === "files" && openPanel !== "files") fetchFiles();
    },
    [openPanel, fetchFiles],
  );

  const titleClass = configCtx.headerTitleClass ?? box.titleClass;

  const close = () => {
    setConfirmingClose(false);
    if (documentId) postFetch("api/closeLock", { document_id: documentId }).catch(() => {});
    if (dockSide) actions.closeDock(dockSide);
    else actions.closeFloat(boxId);
  };
  // Closing without saving, once confirmed, also forgets what the content keeps of its edits.
  const confirmClose = () => {
    closeWithoutSaving.current?.();
    close();
  };
  const requestClose = () => {
    if (saveCtx.hasUnsavedChanges) {
      playWarning();
      setConfirmingClose(true);
    } else close();
  };
  const minimise = () => {
    if (dockSide) actions.dockToFloat(dockSide, true, titleClass);
    else actions.minimizeFloat(boxId, titleClass);
  };
  const withMoveSound = (move: () => void) => () => {
    playMove();
    move();
  };
  const placement = shell.placement;
  const clip = (side: DockSide) =>
    withMoveSound(() =>
      actions.clipToDock(
        boxId,
        side,
        placement && { x: placement.x, y: placement.y, w: placement.w, h: placement.h },
      ),
    );

  const controls = headerControls({
    place: box.place,
    widthClass: width,
    capacity,
    kind: box.kind,
    readonly: box.readonly,
    canSave: configCtx.canSave,
  });

  return (
    <BoxControllerContext.Provider value={controller}>
      <section
        ref={element as RefObject<HTMLElement>}
        className={`os-box os-box--${floating ? "float" : "dock"} os-box--${width}${saveCtx.inactive ? " os-box--removed" : ""}`}
        style={shell.style}
        data-box-id={boxId}
        data-moving={shell.moving ?? undefined}
        aria-label={title}
        onPointerDown={floating ? () => actions.focusFloat(boxId) : undefined}
      >
        <BoxHeader
          controls={controls}
          title={title}
          titleClass={titleClass}
          saveCtx={saveCtx}
          rightSlot={rightSlot}
          menu={
            <HeaderMenu
              items={configCtx.headerMenu}
              inactive={saveCtx.inactive}
              onAction={(action) => actionHandler.current?.(action)}
              onOpenReport={(reportName, reportTitle) =>
                actions.openReport(reportName, documentId, reportTitle)
              }
            />
          }
          snapshot={box.snapshot}
          onHeaderPointerDown={shell.onHeaderPointerDown}
          onClose={requestClose}
          onMinimise={minimise}
          onUnclip={withMoveSound(() => dockSide && actions.dockToFloat(dockSide, false))}
          onSwap={withMoveSound(actions.swapDocks)}
          onClipLeft={clip("left")}
          onClipRight={clip("right")}
        />
        {confirmingClose && (
          <div className="os-box__confirm" role="alertdialog" aria-label="Close without saving?">
            <span>Close without saving?</span>
            <button type="button" className="os-btn" onClick={() => setConfirmingClose(false)}>
              Cancel
            </button>
            <button type="button" className="os-btn os-btn-alt" onClick={confirmClose}>
              Confirm
            </button>
          </div>
        )}
        <div className="os-box__body">
          <div className="os-box__content">{content}</div>
          {openPanel && (
            <SidePanel
              panel={openPanel}
              onClose={() => setOpenPanel(null)}
              fileDocs={files.fileDocs}
              onPickedPaths={files.uploadPaths}
            />
          )}
        </div>
        <BoxFooter
          kind={box.kind}
          lockDocumentId={box.readonly ? null : documentId}
          inactive={saveCtx.inactive}
          canFiles={configCtx.canFiles && !box.readonly}
          openPanel={openPanel}
          onTogglePanel={togglePanel}
          uploads={files.uploads}
          lastNote={lastNote}
          onResizePointerDown={shell.onResizePointerDown}
        />
        {width === "compact" && (
          <div className="os-box__compact-cover" aria-hidden="true">
            ⇔
          </div>
        )}
      </section>
    </BoxControllerContext.Provider>
  );
}
