import { createContext } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import type { OpenBox } from "../boxes/globalBoxHooks";
import type { BoxPosition, DockEntry, DockSide, FloatEntry, OpenWindowOptions } from "./windowModel";

export interface WorkSpaceState {
  dockLeft: DockEntry | null;
  dockRight: DockEntry | null;
  floats: FloatEntry[];
  dockCapacity: number;
}

export interface WorkSpaceActions {
  openBox: OpenBox;
  openWindow: (payload: Rec, options?: OpenWindowOptions) => void;
  openReport: (reportName: string, documentId: string | null | undefined, title: string) => void;
  openSnapshotWindow: (snapshotId: string) => Promise<void>;
  openLiveSnapshotWindow: (documentId: string, entity: string) => Promise<void>;
  cascadeOpen: (entity: string, documentId: string | number) => void;
  openFromLeft: (entity: string, documentId: string | number) => void;
  closeDock: (side: DockSide) => void;
  swapDocks: () => void;
  dockToFloat: (side: DockSide, minimized?: boolean, titleClass?: string | null) => void;
  clipToDock: (boxId: string, side: DockSide, position?: BoxPosition) => void;
  setDockCapacity: (value: unknown) => void;
  preEvictForCapacity: (capacity: number) => void;
  focusFloat: (id: string) => void;
  focusWindow: (id: string) => void;
  closeFloat: (id: string) => void;
  closeWindow: (id: string) => void;
  minimizeFloat: (id: string, titleClass?: string | null) => void;
  minimizeWindow: (id: string, titleClass?: string | null) => void;
  restoreFloat: (id: string) => void;
  restoreWindow: (id: string) => void;
  updateFloatTitle: (id: string, title: string) => void;
  updateFloat: (id: string, fields: Partial<FloatEntry>) => void;
  getSpawnPoint: () => { clientX: number; clientY: number };
  getWins: () => FloatEntry[];
  /** Whether a document (its id as text) is docked or in a visible floating box. */
  isOpen: (documentId: string | number) => boolean;
}

export const WorkSpaceActionsContext = createContext<WorkSpaceActions | null>(null);
export const WorkSpaceStateContext = createContext<WorkSpaceState | null>(null);

/** A subtree's own `openBox`: the left slot's content opens documents beside it. */
export const ScopedOpenBoxContext = createContext<OpenBox | null>(null);
