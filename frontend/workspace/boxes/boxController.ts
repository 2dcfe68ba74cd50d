import { createContext, type ReactNode, useContext } from "react";
import type { Rec } from "../../foundation/jsonRecord";

/** What the content reports about saving; the frame shows it as the save state. */
export interface SaveCtx {
  hasUnsavedChanges: boolean;
  saving: boolean;
  inactive: boolean;
  temp: boolean;
  onSave: (() => void) | null;
}

/** What the content's layout allows: title style, saving, files, header menu. */
export interface BoxConfigCtx {
  headerTitleClass: string | null;
  canSave: boolean;
  canFiles: boolean;
  headerMenu: Rec[];
  documentId: string | null;
  entity: string | null;
}

export const initialSaveCtx: SaveCtx = {
  hasUnsavedChanges: false,
  saving: false,
  inactive: false,
  temp: true,
  onSave: null,
};

export const initialBoxConfigCtx: BoxConfigCtx = {
  headerTitleClass: null,
  canSave: false,
  canFiles: false,
  headerMenu: [],
  documentId: null,
  entity: null,
};

/** The side panels' inputs that the content reports (reminder, flags, links, snapshots, graph). */
export type PanelContextName = "reminder" | "flags" | "links" | "snapshot" | "graph";

export type ActionHandler = (action: Rec) => void;

/** How a box's content tells its frame what to show. */
export interface BoxController {
  setTitle: (title: string) => void;
  setSaveCtx: (ctx: SaveCtx) => void;
  setBoxConfigCtx: (ctx: BoxConfigCtx) => void;
  setActionHandler: (handler: ActionHandler | null) => void;
  /** What to forget when the user confirms closing the box without saving (journaled edits). */
  setCloseWithoutSaving: (handler: (() => void) | null) => void;
  /** Controls of the content's own, placed in the header (reports: export and save). */
  setRightSlot: (controls: ReactNode) => void;
  setReminderCtx: (ctx: Rec) => void;
  setFlagsCtx: (ctx: Rec) => void;
  setLinksCtx: (ctx: Rec) => void;
  setSnapshotCtx: (ctx: Rec) => void;
  setGraphCtx: (ctx: Rec) => void;
  setWinMeta: (documentId: string, entity: string) => void;
  clearWinMeta: () => void;
}

export const BoxControllerContext = createContext<BoxController | null>(null);

export function useBoxController(): BoxController {
  const controller = useContext(BoxControllerContext);
  if (!controller) throw new Error("useBoxController must be used inside a box frame");
  return controller;
}
