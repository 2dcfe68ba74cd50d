import { createContext } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import type { PostFetch } from "../../foundation/postFetch";
import type { ConfigState, LockEntry, LookupDoc } from "./configTypes";
import type { MenuState } from "./lookupRules";

type SetValue<T> = T | ((previous: T) => T);

export interface ConfigContextValue extends ConfigState {
  menuState: MenuState;
  currentViewStyle: string;
  initConfig: () => Promise<void>;
  setLookup: (lookup: LookupDoc) => Promise<void>;
  paging: (step: number) => Promise<void>;
  navigateToPage: () => Promise<void>;
  setCurrentPageInput: (text: string) => void;
  applyFilter: (filter: Rec) => Promise<void>;
  clearFilter: () => Promise<void>;
  switchViewStyle: (viewStyle: string) => Promise<void>;
  socketUpdateTableRow: (entity: string, doc: Rec, isNew: boolean) => void;
  /** Reloads the current page silently (the list stays until the new page arrives). */
  refreshLookup: () => Promise<void>;
  setLinkCount: (value: SetValue<number | null>) => void;
  setReminderCount: (value: SetValue<number | null>) => void;
  setFlagCount: (value: SetValue<number | null>) => void;
  setLockedDocs: (value: SetValue<Record<string, LockEntry>>) => void;
  setFlaggedDocs: (value: SetValue<Record<string, true>>) => void;
  postFetch: PostFetch;
}

export const ConfigContext = createContext<ConfigContextValue | null>(null);
