import type { Rec } from "../../foundation/jsonRecord";

export interface MenuEntity {
  menu_entity: string;
  menu_title: string;
}

export interface MenuSection {
  menu_section: string;
  menu_section_default_entity?: string;
  menu_section_entities: MenuEntity[];
}

export interface MenuDoc {
  menu_default_section?: string;
  menu_configs: MenuSection[];
}

/** The current lookup: owned by the server and sent back whole; these are the fields the client uses. */
export interface LookupDoc extends Rec {
  _id?: string;
  lookup_section?: string;
  lookup_entity?: string;
  lookup_page?: number;
  lookup_view_style?: string;
}

export interface ViewType extends Rec {
  quorvel_view_style: string;
  quorvel_view_label?: string;
}

export interface SelectOption {
  select_value: unknown;
  select_label: string;
}

export interface LockEntry {
  user_id: string;
  user_full_name: string;
}

export interface LookupAnswer {
  lookupDoc?: LookupDoc;
  filterDoc?: Rec;
  tableColumns?: Rec[];
  tableFilters?: Rec[];
  tableSortings?: Rec[];
  tableReports?: Rec[];
  quorvelViewTypes?: ViewType[];
  results?: { hits?: Rec[]; hits_pages?: number; hits_count?: number };
}

export interface UserConfigAnswer {
  menuDoc?: MenuDoc;
  entityMap?: Record<string, string>;
  defaultTZ?: string;
  globalSelects?: Record<string, SelectOption[]>;
  dropRules?: Rec;
  linkCount?: number;
  reminderCount?: number;
  flagCount?: number;
  currentUserId?: string;
  lookupDoc?: LookupDoc;
  is_administrator?: boolean;
}

/** Everything the configuration holds; the initial values are those before anything loaded. */
export interface ConfigState {
  menuDoc: MenuDoc | null;
  entityMap: Record<string, string>;
  defaultTZ: string;
  globalSelects: Record<string, SelectOption[]>;
  dropRules: Rec;
  linkCount: number | null;
  reminderCount: number | null;
  flagCount: number | null;
  lockedDocs: Record<string, LockEntry>;
  flaggedDocs: Record<string, true>;
  currentUserId: string | null;
  /** Whether the user may use the administration mode; null until the configuration has loaded. */
  isAdministrator: boolean | null;
  lookupDoc: LookupDoc;
  filterDoc: Rec;
  tableColumns: Rec[];
  tableFilters: Rec[];
  tableSortings: Rec[];
  tableReports: Rec[];
  quorvelViewTypes: ViewType[];
  hitDocs: Rec[];
  hitPages: number;
  hitCount: number;
  hitNotFound: boolean;
  currentPageInput: string;
  loadingMain: boolean;
}

export const initialConfigState: ConfigState = {
  menuDoc: null,
  entityMap: {},
  defaultTZ: "America/Chicago",
  globalSelects: {},
  dropRules: {},
  linkCount: null,
  reminderCount: null,
  flagCount: null,
  lockedDocs: {},
  flaggedDocs: {},
  currentUserId: null,
  isAdministrator: null,
  lookupDoc: {},
  filterDoc: {},
  tableColumns: [],
  tableFilters: [],
  tableSortings: [],
  tableReports: [],
  quorvelViewTypes: [],
  hitDocs: [],
  hitPages: 0,
  hitCount: 0,
  hitNotFound: false,
  currentPageInput: "1",
  loadingMain: true,
};
