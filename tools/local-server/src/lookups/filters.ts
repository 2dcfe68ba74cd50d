import type { Json, JsonObject, LookupDefinition } from "../catalog.ts";
import { isObject } from "../catalog.ts";
import { badRequest } from "../http/errors.ts";
import { listColumn } from "./listValues.ts";

export type SqlValue = string | number | null;

export interface Condition {
  sql: string;
  params: SqlValue[];
}

function isEmpty(value: Json | undefined): boolean {
  return (
    value === undefined || value === null || value === "" || (Array.isArray(value) && value.length === 0)
  );
}

function isScalar(value: Json): value is string | number | boolean {
  return typeof value === "string" || typeof value === "number" || typeof value === "boolean";
}

function checkInstant(value: Json | undefined, key: string): string | undefined {
  if (isEmpty(value)) return undefined;
  if (typeof value !== "string" || Number.isNaN(Date.parse(value))) throw badRequest(`"${key}" needs dates`);
  return value;
}

function normalizeValue(lookup: LookupDefinition, key: string, value: Json): Json | undefined {
  const filter = lookup.filters.get(key);
  if (!filter) throw badRequest(`Unknown filter "${key}"`);
  switch (filter.match) {
    case "contains":
      if (typeof value !== "string" && typeof value !== "number")
        throw badRequest(`Filter "${key}" needs a text`);
      return String(value).trim() === "" ? undefined : value;
    case "equals":
      if (isScalar(value) || (Array.isArray(value) && value.every(isScalar))) return value;
      throw badRequest(`Filter "${key}" needs a value or a list of values`);
    case "truthy":
      if (typeof value !== "boolean") throw badRequest(`Filter "${key}" needs true or false`);
      return value ? true : undefined;
    case "record":
      if (!isObject(value) || typeof value._id !== "string")
        throw badRequest(`Filter "${key}" needs a record`);
      return value;
    case "range": {
      if (!isObject(value)) throw badRequest(`Filter "${key}" needs "from" and "to"`);
      const from = checkInstant(value.from, key);
      const to = checkInstant(value.to, key);
      return from || to ? { from: from ?? "", to: to ?? "" } : undefined;
    }
  }
}

/**
 * Checks a filter document from the client against the lookup's definitions and
 * drops empty values. Only keys the lookup defines are kept, so what reaches SQL
 * is always one of the server's own field expressions.
 */
export function normalizeFilter(lookup: LookupDefinition, filter: JsonObject): JsonObject {
  const normalized: JsonObject = {};
  for (const [key, value] of Object.entries(filter)) {
    if (isEmpty(value)) continue;
    if (key === "lookup_sort_key") {
      if (typeof value !== "string" || !lookup.sortPaths.has(value))
        throw badRequest(`Cannot sort by "${String(value)}"`);
      normalized[key] = value;
    } else if (key === "lookup_sort_direction") {
      if (value !== 1 && value !== -1) throw badRequest('"lookup_sort_direction" must be 1 or -1');
      normalized[key] = value;
    } else {
      const checked = normalizeValue(lookup, key, value);
      if (checked !== undefined) normalized[key] = checked;
    }
  }
  return normalized;
}

function bindable(value: Json): SqlValue {
  if (typeof value === "boolean") return value ? 1 : 0;
  return value as string | number;
}

/** SQL conditions for a normalized filter; every value travels as a bound parameter. */
export function filterConditions(lookup: LookupDefinition, filter: JsonObject): Condition[] {
  const conditions: Condition[] = [];
  for (const [key, value] of Object.entries(filter)) {
    const definition = lookup.filters.get(key);
    if (!definition) continue;
    const field = listColumn(definition.path);
    switch (definition.match) {
      case "contains":
        conditions.push({
          sql: `instr(lower(ifnull(${field}, '')), lower(?)) > 0`,
          params: [String(value).trim()],
        });
        break;
      case "equals": {
        const values = (Array.isArray(value) ? value : [value]).map(bindable);
        conditions.push({ sql: `${field} IN (${values.map(() => "?").join(", ")})`, params: values });
        break;
      }
      case "truthy":
        conditions.push({ sql: `${field} IN (1, 'true')`, params: [] });
        break;
      case "record":
        conditions.push({ sql: `${field} = ?`, params: [(value as JsonObject)._id as string] });
        break;
      case "range": {
        const { from, to } = value as { from: string; to: string };
        // Whole days: a range picked as two calendar days includes all of both.
        if (from) conditions.push({ sql: `${field} >= ?`, params: [`${from.slice(0, 10)}T00:00:00.000Z`] });
        if (to) conditions.push({ sql: `${field} <= ?`, params: [`${to.slice(0, 10)}T23:59:59.999Z`] });
        break;
      }
    }
  }
  return conditions;
}

export function sortOf(lookup: LookupDefinition, filter: JsonObject): { path: string; sql: string } {
  const chosen =
    typeof filter.lookup_sort_key === "string" ? lookup.sortPaths.get(filter.lookup_sort_key) : undefined;
  const path = chosen ?? lookup.defaultSortPath;
  const ascending =
    chosen !== undefined ? filter.lookup_sort_direction === 1 : lookup.default_sort.direction === 1;
  const direction = ascending ? "ASC" : "DESC";
  return { path, sql: `${listColumn(path)} ${direction}, seq ${direction}` };
}
