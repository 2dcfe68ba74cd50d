import type { Rec } from "../../foundation/jsonRecord";
import type { PostFetch } from "../../foundation/postFetch";

/** Opens a document in a box (the window manager's `openBox`). */
export type OpenBox = (
  entity: string,
  documentId: string | number,
  payload?: Rec,
  preloadedData?: Rec,
  preloadedBoxConfig?: Rec,
  preloadedInitialData?: Rec,
  force?: boolean,
  startMinimized?: boolean,
) => void;

/**
 * The window manager's most used operations for code outside the component tree (live
 * events, search results, side panels). Entries are absent while no workspace exists:
 * callers must check and then do nothing. The window manager fills them in.
 */
export interface GlobalBoxHooks {
  openBox?: OpenBox;
  openReport?: (reportName: string, documentId: string | null | undefined, title: string) => void;
  openSnapshotWindow?: (snapshotId: string) => Promise<void>;
  openLiveSnapshotWindow?: (documentId: string, entity: string) => Promise<void>;
  minimizeWindow?: (id: string, titleClass?: string | null) => void;
  /** The API client of the workspace configuration, published by the workspace screen. */
  postFetch?: PostFetch;
}

export const globalBoxHooks: GlobalBoxHooks = {};
