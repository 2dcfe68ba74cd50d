import { useContext, useMemo } from "react";
import type { OpenBox } from "../boxes/globalBoxHooks";
import { openSet } from "./windowModel";
import {
  ScopedOpenBoxContext,
  type WorkSpaceActions,
  WorkSpaceActionsContext,
  type WorkSpaceState,
  WorkSpaceStateContext,
} from "./workSpaceContext";

export function useWorkSpaceActions(): WorkSpaceActions {
  const context = useContext(WorkSpaceActionsContext);
  if (!context) throw new Error("useWorkSpaceActions must be inside <WorkSpaceProvider>");
  return context;
}

export function useWorkSpaceState(): WorkSpaceState {
  const context = useContext(WorkSpaceStateContext);
  if (!context) throw new Error("useWorkSpaceState must be inside <WorkSpaceProvider>");
  return context;
}

/** The `openBox` for this place in the tree: the scoped one inside the left slot, else the global one. */
export function useOpenBox(): OpenBox {
  const scoped = useContext(ScopedOpenBoxContext);
  const { openBox } = useWorkSpaceActions();
  return scoped ?? openBox;
}

/** The ids of the documents open in a dock slot or a visible floating box, kept current. */
export function useOpenSet(): Set<string> {
  const { dockLeft, dockRight, floats } = useWorkSpaceState();
  return useMemo(() => openSet({ dockLeft, dockRight, floats }), [dockLeft, dockRight, floats]);
}
