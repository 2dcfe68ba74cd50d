import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

// The catalog is the server's description of its entities, lookups, menu and
// roles. It lives in readable JSON files under data/ so that schemas can grow
// without code changes; everything here is checked once at start so that a
// broken data file stops the server instead of failing requests later.

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
export type JsonObject = { [key: string]: Json };

/** Whether a value is a JSON object (not null, not a list): the one guard the server uses. */
export function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export interface EntityDefinition {
  entity: string;
  label: string;
  number_prefix: string;
  number_start: number;
  /** Templates for the document_* display fields, resolved against the record on every save. */
  document_fields: Record<string, string>;
  /** Record keys whose text goes into the full-text blob. */
  search_blob: string[];
  /** Dotted path to the record that is this record's parent (for picker searches). */
  parent_key?: string;
  /**
   * The parent's list that lists records of this entity: `key` names it, `row_keys` the
   * fields its rows carry besides `_id` and `document_entity`. A record saved for the first
   * time joins the front of its parent's list.
   */
  parent_list?: { key: string; row_keys: string[] };
  /** Record keys holding a reference to a record of another entity. */
  references: Record<string, string>;
  /** Keys copied when a record of this entity is stored as a reference in another. */
  reference_keys: string[];
  new_document: JsonObject;
  workspaceSchema: JsonObject;
}

export type FilterMatch = "contains" | "equals" | "range" | "truthy" | "record";

export interface FilterDefinition {
  key: string;
  path: string;
  match: FilterMatch;
}

export interface LookupDefinition {
  lookup_entity: string;
  lookup_title: string;
  page_size: number;
  default_sort: { sort_key: string; direction: 1 | -1 };
  quorvelViewTypes: JsonObject[];
  tableColumns: JsonObject[];
  tableFilters: JsonObject[];
  tableSortings: JsonObject[];
  tableReports: JsonObject[];
  /** Filters by their key, derived from tableFilters. */
  filters: Map<string, FilterDefinition>;
  /** Sortable paths by sort key, derived from tableSortings and the default sort. */
  sortPaths: Map<string, string>;
  /** The path of the default sort. */
  defaultSortPath: string;
  /** Top-level record keys a list row carries. */
  rowKeys: string[];
}

export type Access = "view" | "edit";

export interface RoleDefinition {
  label: string;
  administrator: boolean;
  entities: Record<string, Access>;
}

export type MenuSection = {
  menu_section: string;
  menu_section_default_entity?: string;
  menu_section_entities: { menu_entity: string; menu_title: string }[];
};

export interface Catalog {
  entities: Map<string, EntityDefinition>;
  lookups: Map<string, LookupDefinition>;
  roles: Map<string, RoleDefinition>;
  menu: { menu_default_section: string; menu_configs: MenuSection[] };
  globalSelects: JsonObject;
  dropRules: JsonObject;
  defaultTimeZone: string;
}

export const defaultDataRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "data");

const identifierPattern = /^[a-z][a-z0-9_]*$/;
const pathPattern = /^[a-z_][a-z0-9_]*(\.[a-z_][a-z0-9_]*)*$/;

/** Paths end up inside SQL expressions, so only plain dotted identifiers are accepted. */
export function checkPath(value: string, where: string): string {
  if (!pathPattern.test(value)) throw new Error(`${where}: "${value}" is not a dotted field path`);
  return value;
}

function checkIdentifier(value: string, where: string): string {
  if (!identifierPattern.test(value)) throw new Error(`${where}: "${value}" is not an identifier`);
  return value;
}

function readJson<T>(file: string): T {
  try {
    return JSON.parse(fs.readFileSync(file, "utf8")) as T;
  } catch (error) {
    throw new Error(`cannot read ${file}: ${(error as Error).message}`);
  }
}

function readFolder<T>(folder: string): T[] {
  return fs
    .readdirSync(folder)
    .filter((name) => name.endsWith(".json"))
    .sort()
    .map((name) => readJson<T>(path.join(folder, name)));
}

function filterMatchFor(filter: JsonObject): FilterMatch {
  if (typeof filter.filter_match === "string") return filter.filter_match as FilterMatch;
  switch (filter.section_type) {
    case "select_fragment":
    case "number_fragment":
      return "equals";
    case "date_range_fragment":
      return "range";
    case "toggle_fragment":
      return "truthy";
    case "autocomplete_fragment":
      return "record";
    default:
      return "contains";
  }
}

type LookupFile = Omit<LookupDefinition, "filters" | "sortPaths" | "defaultSortPath" | "rowKeys">;

function columnKey(column: JsonObject): string | undefined {
  const key = column.table_column_key ?? column.tile_table_key;
  return typeof key === "string" ? key : undefined;
}

function buildLookup(file: LookupFile): LookupDefinition {
  const where = `lookup ${file.lookup_entity}`;
  checkIdentifier(file.lookup_entity, where);
  const filters = new Map<string, FilterDefinition>();
  for (const filter of file.tableFilters) {
    if (filter.type === "section") continue;
    const key = checkIdentifier(String(filter.section_key), where);
    const match = filterMatchFor(filter);
    const basePath = typeof filter.filter_path === "string" ? filter.filter_path : key;
    const pathToValue =
      match === "record" && typeof filter.filter_path !== "string" ? `${key}._id` : basePath;
    filters.set(key, { key, path: checkPath(pathToValue, where), match });
  }
  const sortPaths = new Map<string, string>();
  for (const sorting of file.tableSortings) {
    const key = String(sorting.sort_key);
    sortPaths.set(key, checkPath(key, where));
  }
  const defaultSortPath = checkPath(file.default_sort.sort_key, where);
  sortPaths.set(file.default_sort.sort_key, defaultSortPath);
  const rowKeys = new Set([
    "_id",
    "document_number",
    "document_title",
    "document_sub_title",
    "document_flagged",
    "inactive",
  ]);
  for (const column of file.tableColumns) {
    const key = columnKey(column);
    if (key) rowKeys.add(key.replace(/^\$/, "").split(".")[0]);
  }
  return { ...file, filters, sortPaths, defaultSortPath, rowKeys: [...rowKeys] };
}

function checkEntity(definition: EntityDefinition): EntityDefinition {
  const where = `entity ${definition.entity}`;
  checkIdentifier(definition.entity, where);
  if (definition.parent_key) checkPath(definition.parent_key, where);
  if (definition.parent_list) {
    if (!definition.parent_key) throw new Error(`${where}: a parent_list needs a parent_key`);
    checkIdentifier(definition.parent_list.key, where);
    for (const key of definition.parent_list.row_keys) checkIdentifier(key, where);
  }
  return {
    ...definition,
    references: definition.references ?? {},
    reference_keys: definition.reference_keys ?? ["_id", "document_number", "document_title"],
    new_document: definition.new_document ?? {},
  };
}

/** Drop rules: source entity, source field, target entity, and a rule that names the list taking the drop. */
function checkDropRules(dropRules: JsonObject, entities: Map<string, EntityDefinition>): void {
  for (const [source, byField] of Object.entries(dropRules)) {
    if (!entities.has(source) || !isObject(byField)) throw new Error(`drop rules: unknown entity ${source}`);
    for (const [field, byTarget] of Object.entries(byField)) {
      if (!isObject(byTarget)) throw new Error(`drop rules ${source}.${field}: not a map of target entities`);
      for (const [target, rule] of Object.entries(byTarget)) {
        const where = `drop rule ${source}.${field} → ${target}`;
        if (!entities.has(target)) throw new Error(`${where}: unknown entity`);
        if (
          !isObject(rule) ||
          (typeof rule.drop_transfer_key !== "string" && typeof rule.drop_target_key !== "string")
        )
          throw new Error(`${where}: names no list (drop_transfer_key or drop_target_key)`);
      }
    }
  }
}

export function loadCatalog(dataRoot: string = defaultDataRoot): Catalog {
  const entities = new Map(
    readFolder<EntityDefinition>(path.join(dataRoot, "entities")).map((e) => [e.entity, checkEntity(e)]),
  );
  const lookups = new Map(
    readFolder<LookupFile>(path.join(dataRoot, "lookups")).map((l) => [l.lookup_entity, buildLookup(l)]),
  );
  for (const entity of lookups.keys()) {
    if (!entities.has(entity)) throw new Error(`lookup ${entity} names an unknown entity`);
  }
  for (const definition of entities.values()) {
    for (const [key, target] of Object.entries(definition.references)) {
      if (!entities.has(target))
        throw new Error(`entity ${definition.entity}: ${key} references unknown ${target}`);
    }
  }
  const roles = new Map(
    Object.entries(readJson<Record<string, RoleDefinition>>(path.join(dataRoot, "roles.json"))),
  );
  const workspace = readJson<{
    defaultTZ: string;
    menuDoc: Catalog["menu"];
    globalSelects: JsonObject;
    dropRules: JsonObject;
  }>(path.join(dataRoot, "workspace.json"));
  for (const section of workspace.menuDoc.menu_configs) {
    for (const item of section.menu_section_entities) {
      if (!lookups.has(item.menu_entity))
        throw new Error(`menu ${section.menu_section}: no lookup for ${item.menu_entity}`);
    }
  }
  checkDropRules(workspace.dropRules, entities);
  return {
    entities,
    lookups,
    roles,
    menu: workspace.menuDoc,
    globalSelects: workspace.globalSelects,
    dropRules: workspace.dropRules,
    defaultTimeZone: workspace.defaultTZ,
  };
}
