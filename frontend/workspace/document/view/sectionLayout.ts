import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { passesShowIf } from "./showIf";

/** Below this body width the sections are laid out in 2 columns instead of 4. */
export const NARROW_WIDTH = 480;

export function columnCount(width: number | null): 2 | 4 {
  return width !== null && width < NARROW_WIDTH ? 2 : 4;
}

/** Columns a section takes: its span (4 when unset), at least 1 and at most the columns there are. */
export function sectionColumns(section: Rec, columns: number): number {
  const span =
    typeof section.section_span === "number" && section.section_span > 0 ? section.section_span : 4;
  return Math.min(Math.floor(span), columns);
}

export interface TabDefinition {
  tab_label?: unknown;
  tab_value?: unknown;
  show_if?: unknown;
}

/** The key under which a tab bar stores its active tab. */
export function tabKey(tabBar: Rec): string {
  return typeof tabBar.section_key === "string" && tabBar.section_key !== ""
    ? tabBar.section_key
    : "meta__active_tab";
}

export function visibleTabs(tabBar: Rec, record: Rec): TabDefinition[] {
  const tabs = Array.isArray(tabBar.section_tabs) ? tabBar.section_tabs.filter(isRecord) : [];
  return tabs.filter((tab) => passesShowIf(tab.show_if, record));
}

/**
 * The tab in effect: the stored one while a visible tab has it, else the bar's default tab,
 * else the first visible tab, else none.
 */
export function effectiveTab(tabBar: Rec | undefined, record: Rec): unknown {
  if (!tabBar) return undefined;
  const tabs = visibleTabs(tabBar, record);
  const stored = record[tabKey(tabBar)];
  if (stored !== undefined && tabs.some((tab) => tab.tab_value === stored)) return stored;
  if (tabBar.section_default_tab !== undefined) return tabBar.section_default_tab;
  return tabs[0]?.tab_value;
}

/** The section types the view knows; a section of any other type is skipped. */
export const SECTION_TYPES = new Set([
  "text_fragment",
  "url_fragment",
  "textarea_fragment",
  "select_fragment",
  "number_fragment",
  "money_fragment",
  "date_fragment",
  "dates_array_fragment",
  "toggle_fragment",
  "autocomplete_fragment",
  "image_fragment",
  "breadcrumbs_fragment",
  "location_fragment",
  "table_fragment",
  "card_fragment",
  "section_break",
  "section_tabs",
  "tab_fragment",
]);

/**
 * The sections to show, in order: known types whose rule passes, and only the tab lists of
 * the effective tab. Read-only boxes see every section as read-only.
 */
export function shownSections(
  schema: Rec,
  record: Rec,
  readOnly: boolean,
): { sections: Rec[]; tabBar?: Rec } {
  const all = Array.isArray(schema.sections) ? schema.sections.filter(isRecord) : [];
  const tabBar = all.find((section) => section.section_type === "section_tabs");
  const tab = effectiveTab(tabBar, record);
  const sections = all
    .filter((section) => typeof section.section_type === "string" && SECTION_TYPES.has(section.section_type))
    .filter((section) => passesShowIf(section.show_if, record))
    .filter((section) => section.section_type !== "section_tabs" || section === tabBar)
    .filter((section) => section.section_type !== "tab_fragment" || section.section_list_key === tab)
    .map((section) => (readOnly ? readOnlySection(section) : section));
  return { sections, tabBar };
}

/** A section, and the sections of its embedded card schema, all read-only. */
export function readOnlySection(section: Rec): Rec {
  const card = section.section_card_schema;
  const readOnlyCard =
    isRecord(card) && Array.isArray(card.card_sections)
      ? {
          ...card,
          card_sections: card.card_sections.map((cell) =>
            isRecord(cell) ? { ...cell, section_readonly: true } : cell,
          ),
        }
      : card;
  return {
    ...section,
    section_readonly: true,
    ...(readOnlyCard === undefined ? {} : { section_card_schema: readOnlyCard }),
  };
}

/** The key of an element the schema defines in a fixed order (columns, cells, header items): its place. */
export const schemaOrderKey = (index: number): string => `#${index}`;
