// The rules of the current lookup as plain functions: which lookup opens first, what an
// answer changes, where paging and the page box lead, and which view style shows.
import type { Rec } from "../../foundation/jsonRecord";
import type {
  ConfigState,
  LookupAnswer,
  LookupDoc,
  MenuDoc,
  UserConfigAnswer,
  ViewType,
} from "./configTypes";

export const DEFAULT_VIEW_STYLE = "table_view";

/** The page index of a lookup (0-based; absent means 0). */
export function pageOf(lookup: LookupDoc): number {
  return typeof lookup.lookup_page === "number" ? lookup.lookup_page : 0;
}

/**
 * The lookup to open after sign-in: the answer's own when it names an entity, else the
 * default section's default entity, else the answer's lookup unchanged (possibly absent).
 */
export function startLookup(answer: UserConfigAnswer): LookupDoc | undefined {
  const lookup = answer.lookupDoc;
  if (lookup?.lookup_entity || !answer.menuDoc) return lookup;
  const section = answer.menuDoc.menu_configs?.find(
    (candidate) => candidate.menu_section === answer.menuDoc?.menu_default_section,
  );
  if (!section?.menu_section_default_entity) return lookup;
  return { lookup_section: section.menu_section, lookup_entity: section.menu_section_default_entity };
}

/** What the user configuration answer sets, apart from the lookup. */
export function stateFromUserConfig(answer: UserConfigAnswer): Partial<ConfigState> {
  return {
    menuDoc: answer.menuDoc ?? null,
    entityMap: answer.entityMap ?? {},
    defaultTZ: answer.defaultTZ ?? "America/Chicago",
    globalSelects: answer.globalSelects ?? {},
    dropRules: answer.dropRules ?? {},
    linkCount: answer.linkCount ?? null,
    reminderCount: answer.reminderCount ?? null,
    flagCount: answer.flagCount ?? null,
    currentUserId: answer.currentUserId ?? null,
    isAdministrator: answer.is_administrator === true,
  };
}

/** The state a non-silent load starts from: loading, no hits. */
export const loadingState: Partial<ConfigState> = {
  loadingMain: true,
  hitDocs: [],
  hitPages: 0,
  hitCount: 0,
  hitNotFound: false,
};

/** What a lookup answer sets; without `results` the hits keep their values. */
export function stateFromLookupAnswer(answer: LookupAnswer): Partial<ConfigState> {
  const lookupDoc = answer.lookupDoc ?? {};
  const state: Partial<ConfigState> = {
    lookupDoc,
    filterDoc: answer.filterDoc ?? {},
    tableColumns: answer.tableColumns ?? [],
    tableFilters: answer.tableFilters ?? [],
    tableSortings: answer.tableSortings ?? [],
    tableReports: answer.tableReports ?? [],
    quorvelViewTypes: (answer.quorvelViewTypes ?? []).filter(
      (type) => type.quorvel_view_style !== "card_view",
    ),
    currentPageInput: String(pageOf(lookupDoc) + 1),
  };
  if (answer.results) {
    const hits = answer.results.hits ?? [];
    state.hitDocs = hits;
    state.hitPages = answer.results.hits_pages ?? 0;
    state.hitCount = answer.results.hits_count ?? 0;
    state.hitNotFound = hits.length === 0;
  }
  return state;
}

/** The page one step away, or null when paging does nothing (no pages, before the first, past the last). */
export function pagingTarget(lookup: LookupDoc, hitPages: number, step: number): number | null {
  if (hitPages === 0) return null;
  const page = pageOf(lookup);
  if (step < 0 && page === 0) return null;
  if (page + step === hitPages) return null;
  return page + step;
}

export type PageJump = { kind: "reset"; input: string } | { kind: "stay" } | { kind: "go"; page: number };

/**
 * Where the page box leads: a text that is not a page number from 1 to `hitPages` snaps
 * back to the current page, the current page does nothing, any other page is a 0-based target.
 */
export function pageJump(input: string, lookup: LookupDoc, hitPages: number): PageJump {
  const page = pageOf(lookup);
  const typed = Number.parseInt(input, 10);
  if (Number.isNaN(typed) || typed < 1 || typed > hitPages) return { kind: "reset", input: String(page + 1) };
  if (typed - 1 === page) return { kind: "stay" };
  return { kind: "go", page: typed - 1 };
}

/** The view style shown: the lookup's own (`card_view` read as `table_view`) if offered, else the first offered. */
export function currentViewStyle(lookup: LookupDoc, viewTypes: ViewType[]): string {
  const stored = lookup.lookup_view_style === "card_view" ? DEFAULT_VIEW_STYLE : lookup.lookup_view_style;
  if (viewTypes.some((type) => type.quorvel_view_style === stored)) return stored as string;
  return viewTypes[0]?.quorvel_view_style ?? DEFAULT_VIEW_STYLE;
}

export interface MenuState {
  sections: MenuDoc["menu_configs"];
  currentSection: string;
  currentEntity: string;
  currentSectionTitle: string;
}

export function menuState(menuDoc: MenuDoc | null, lookup: LookupDoc): MenuState {
  if (!menuDoc) return { sections: [], currentSection: "", currentEntity: "", currentSectionTitle: "" };
  const currentSection = lookup.lookup_section ?? "";
  const section = menuDoc.menu_configs?.find((candidate) => candidate.menu_section === currentSection);
  return {
    sections: menuDoc.menu_configs ?? [],
    currentSection,
    currentEntity: lookup.lookup_entity ?? "",
    currentSectionTitle: section?.menu_section ?? "",
  };
}

/** The ids of the hits whose `document_flagged` is true. */
export function flaggedFromHits(hits: Rec[]): Record<string, true> {
  const flagged: Record<string, true> = {};
  for (const hit of hits) if (hit.document_flagged === true) flagged[String(hit._id)] = true;
  return flagged;
}

/** The hits with the one whose `_id` matches merged with `doc` (its values win); nothing is added. */
export function mergeHit(hits: Rec[], doc: Rec): Rec[] {
  let changed = false;
  const merged = hits.map((hit) => {
    if (hit._id === undefined || hit._id !== doc._id) return hit;
    changed = true;
    return { ...hit, ...doc };
  });
  return changed ? merged : hits;
}

/** A filter with one value set; none, an empty text or an empty list removes the key. */
export function withFilterValue(filter: Rec, key: string, value: unknown): Rec {
  const next = { ...filter };
  if (value === null || value === undefined || value === "" || (Array.isArray(value) && value.length === 0))
    delete next[key];
  else next[key] = value;
  return next;
}
