import type { PostFetch } from "../../foundation/postFetch";
import type { WorkSpaceActions } from "./workSpaceContext";

/**
 * The window manager's most used operations for code outside the component tree (live
 * events, search results, side panels). Entries are absent while no workspace exists:
 * callers must check and then do nothing.
 */
export interface GlobalBoxHooks {
  openBox?: WorkSpaceActions["openBox"];
  openReport?: WorkSpaceActions["openReport"];
  openSnapshotWindow?: WorkSpaceActions["openSnapshotWindow"];
  openLiveSnapshotWindow?: WorkSpaceActions["openLiveSnapshotWindow"];
  minimizeWindow?: WorkSpaceActions["minimizeWindow"];
  /** The API client of the workspace configuration, published by the workspace screen. */
  postFetch?: PostFetch;
}

export const globalBoxHooks: GlobalBoxHooks = {};
