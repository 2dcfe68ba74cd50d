import { type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { appSounds, useSound } from "../../foundation/sound";
import { docWindowRegistry } from "../boxes/docWindowRegistry";
import { globalBoxHooks } from "../boxes/globalBoxHooks";
import { loadStoredLayout, storeDockCapacity, storeDockState, storeFloatState } from "./layoutStorage";
import { type SnapshotAnswer, snapshotPayload, snapshotTitle } from "./snapshotBoxes";
import * as model from "./windowModel";
import {
  type WorkSpaceActions,
  WorkSpaceActionsContext,
  type WorkSpaceState,
  WorkSpaceStateContext,
} from "./workSpaceContext";

const INITIAL_POINTER = { clientX: 80, clientY: 120 };

/**
 * The window manager: the two dock slots, the floating boxes, the dock capacity and the
 * stacking order, kept across restarts. The transitions live in `windowModel`; this
 * provider applies them, plays their sounds and raises boxes after the current event.
 */
export function WorkSpaceProvider({ children }: { children: ReactNode }) {
  const [state, setState] = useState(loadStoredLayout);
  // The latest state, so that several actions in one event each see the previous one's result.
  const latest = useRef(state);
  const lastPointer = useRef(INITIAL_POINTER);
  const started = useRef(false);

  const playOpen = useSound(appSounds.open);
  const playClose = useSound(appSounds.close);
  const playMinimise = useSound(appSounds.minimise);
  const playRestore = useSound(appSounds.restore);
  const players = useRef({ open: playOpen, close: playClose, minimise: playMinimise, restore: playRestore });

  const context = useCallback(
    (): model.TransitionContext => ({ now: Date.now(), loaded: docWindowRegistry.loaded }),
    [],
  );

  const apply = useCallback((transition: model.Transition) => {
    if (transition.state !== latest.current) {
      latest.current = transition.state;
      setState(transition.state);
    }
    // Boxes restored from storage at start make no sound.
    if (started.current) for (const sound of transition.sounds) players.current[sound]();
    const { raise } = transition;
    if (raise !== null) setTimeout(() => apply(model.focusFloat(latest.current, raise)), 0);
  }, []);

  useEffect(() => {
    started.current = true;
    const remember = (event: PointerEvent) => {
      lastPointer.current = { clientX: event.clientX, clientY: event.clientY };
    };
    window.addEventListener("pointerdown", remember, true);
    return () => window.removeEventListener("pointerdown", remember, true);
  }, []);

  const { dockLeft, dockRight, floats, dockCapacity } = state;
  useEffect(() => storeDockState({ dockLeft, dockRight }), [dockLeft, dockRight]);
  useEffect(() => storeFloatState(floats), [floats]);

  const actions = useMemo<WorkSpaceActions>(() => {
    const openBox: WorkSpaceActions["openBox"] = (
      entity,
      documentId,
      payload,
      preloadedData,
      preloadedBoxConfig,
      preloadedInitialData,
      force,
      startMinimized,
    ) =>
      apply(
        model.openBox(
          latest.current,
          {
            entity,
            documentId,
            payload,
            preloadedData,
            preloadedBoxConfig,
            preloadedInitialData,
            force,
            startMinimized,
          },
          context(),
        ),
      );
    const openWindow: WorkSpaceActions["openWindow"] = (payload, options = {}) =>
      apply(model.openWindow(latest.current, payload, options, context()));
    const focusFloat = (id: string) => apply(model.focusFloat(latest.current, id));
    const closeFloat = (id: string) => apply(model.closeFloat(latest.current, id));
    const minimizeFloat = (id: string, titleClass?: string | null) =>
      apply(model.minimizeFloat(latest.current, id, titleClass, context()));
    const restoreFloat = (id: string) => apply(model.restoreFloat(latest.current, id));

    const openSnapshot = async (
      source: { snapshotId: string } | { liveDocumentId: string; entity: string },
      logPrefix: string,
    ) => {
      try {
        const postFetch = globalBoxHooks.postFetch;
        if (!postFetch) throw new Error("the workspace is not ready");
        const live = "liveDocumentId" in source;
        const answer = await postFetch<SnapshotAnswer>(
          "api/snapshotFetch",
          live
            ? { document_id: source.liveDocumentId, entity: source.entity }
            : { snapshot_id: source.snapshotId },
        );
        openWindow(snapshotPayload(answer, source), {
          id: live ? `snapshot-live-${source.liveDocumentId}` : `snapshot-${source.snapshotId}`,
          kind: "snapshot",
          title: snapshotTitle(live ? "NOW" : "SNAP", answer),
          readonly: true,
        });
      } catch (error) {
        console.error(logPrefix, error);
      }
    };

    return {
      openBox,
      openWindow,
      openReport: (reportName, documentId, title) =>
        openWindow(
          { reportName, documentId: documentId ?? null },
          { id: `report-${reportName}-${documentId ?? ""}`, kind: "report", title, readonly: true },
        ),
      openSnapshotWindow: (snapshotId) => openSnapshot({ snapshotId }, "[openSnapshotWindow]"),
      openLiveSnapshotWindow: (documentId, entity) =>
        openSnapshot({ liveDocumentId: String(documentId), entity }, "[openLiveSnapshotWindow]"),
      cascadeOpen: (entity, documentId) =>
        apply(model.cascadeOpen(latest.current, entity, documentId, context())),
      openFromLeft: (entity, documentId) =>
        apply(model.openFromLeft(latest.current, entity, documentId, context())),
      closeDock: (side) => apply(model.closeDock(latest.current, side)),
      swapDocks: () => apply(model.swapDocks(latest.current, context())),
      dockToFloat: (side, minimized, titleClass) =>
        apply(model.dockToFloat(latest.current, side, context(), { minimized, titleClass })),
      clipToDock: (boxId, side, position) =>
        apply(model.clipToDock(latest.current, boxId, side, context(), position)),
      setDockCapacity: (value) => {
        apply(model.setDockCapacity(latest.current, value, context()));
        storeDockCapacity(latest.current.dockCapacity);
      },
      preEvictForCapacity: (capacity) =>
        apply(model.preEvictForCapacity(latest.current, capacity, context())),
      focusFloat,
      focusWindow: focusFloat,
      closeFloat,
      closeWindow: closeFloat,
      minimizeFloat,
      minimizeWindow: minimizeFloat,
      restoreFloat,
      restoreWindow: restoreFloat,
      updateFloatTitle: (id, title) => apply(model.updateFloat(latest.current, id, { title })),
      updateFloat: (id, fields) => apply(model.updateFloat(latest.current, id, fields)),
      getSpawnPoint: () => lastPointer.current,
      getWins: () => latest.current.floats,
      isOpen: (documentId) => model.openSet(latest.current).has(String(documentId)),
    };
  }, [apply, context]);

  useEffect(() => {
    Object.assign(globalBoxHooks, {
      openBox: actions.openBox,
      openReport: actions.openReport,
      openSnapshotWindow: actions.openSnapshotWindow,
      openLiveSnapshotWindow: actions.openLiveSnapshotWindow,
      minimizeWindow: actions.minimizeWindow,
    });
    return () => {
      globalBoxHooks.openBox = undefined;
      globalBoxHooks.openReport = undefined;
      globalBoxHooks.openSnapshotWindow = undefined;
      globalBoxHooks.openLiveSnapshotWindow = undefined;
      globalBoxHooks.minimizeWindow = undefined;
    };
  }, [actions]);

  const shared = useMemo<WorkSpaceState>(
    () => ({ dockLeft, dockRight, floats, dockCapacity }),
    [dockLeft, dockRight, floats, dockCapacity],
  );

  return (
    <WorkSpaceActionsContext.Provider value={actions}>
      <WorkSpaceStateContext.Provider value={shared}>{children}</WorkSpaceStateContext.Provider>
    </WorkSpaceActionsContext.Provider>
  );
}
