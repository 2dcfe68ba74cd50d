import { isObject, type Json, type JsonObject } from "../catalog.ts";

/** The value at a path of keys joined by dots, following the record's own keys of nested records. */
export function valueAtPath(record: Json | undefined, fieldPath: string): Json | undefined {
  let value: Json | undefined = record;
  for (const key of fieldPath.split(".")) {
    if (!isObject(value) || !Object.hasOwn(value, key)) return undefined;
    value = value[key];
  }
  return value;
}

// A path is names joined by single dots; dots after the last name are the text's punctuation
// ("Total: $amount." reads "amount"). The client's layout applies the same rule.
const WHOLE_PATH = /^\$([A-Za-z0-9_]+(?:\.[A-Za-z0-9_]+)*)$/;
const INNER_PATH = /\$([A-Za-z0-9_]+(?:\.[A-Za-z0-9_]+)*)/g;

/** "$path" alone is the value at that path; any other text has each $path replaced by its text. */
export function resolveTemplate(template: Json, record: JsonObject): Json | undefined {
  if (typeof template !== "string" || !template.includes("$")) return template;
  const whole = WHOLE_PATH.exec(template);
  if (whole?.[1]) return valueAtPath(record, whole[1]);
  return template.replace(INNER_PATH, (_, fieldPath: string) => {
    const value = valueAtPath(record, fieldPath);
    return value === undefined || value === null ? "" : String(value);
  });
}

export function deepEqual(a: Json | undefined, b: Json | undefined): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const list = b as Json[];
    return a.length === list.length && a.every((item, index) => deepEqual(item, list[index]));
  }
  const objectB = b as JsonObject;
  const keys = Object.keys(a);
  return keys.length === Object.keys(objectB).length && keys.every((key) => deepEqual(a[key], objectB[key]));
}

/** The id of a record reference: either the id text itself or a record carrying `_id`. */
export function referencedId(value: Json | undefined): string | undefined {
  if (typeof value === "string" && value !== "") return value;
  if (isObject(value) && typeof value._id === "string") {
    return value._id;
  }
  return undefined;
}

/**
 * Merges a save made against an older revision: fields the saver left as they were
 * in that revision keep whatever was saved since, so two people editing different
 * fields of one record do not overwrite each other. Fields both changed go to the later save.
 */
export function mergeEdit(base: JsonObject, current: JsonObject, incoming: JsonObject): JsonObject {
  const merged: JsonObject = {};
  for (const key of new Set([...Object.keys(base), ...Object.keys(current), ...Object.keys(incoming)])) {
    const value = deepEqual(incoming[key], base[key]) ? current[key] : incoming[key];
    if (value !== undefined) merged[key] = value;
  }
  return merged;
}

export function changedKeys(before: JsonObject, after: JsonObject): string[] {
  return [...new Set([...Object.keys(before), ...Object.keys(after)])].filter(
    (key) => !deepEqual(before[key], after[key]),
  );
}

const isNewRow = (row: JsonObject) => row._tempId !== undefined || row.temp === true;

/**
 * List rows added in a client box carry `_tempId` (and may be marked `temp`) until they are
 * saved: saving drops both marks, and a new row keeps the `_id` it came with (a row moved
 * from another record) unless the list already has a row with that id, so the same row
 * added twice makes two rows; a row without one gets an `_id` of its own.
 */
export function withSavedRowIds(fields: JsonObject, newId: () => string): JsonObject {
  const settled: JsonObject = {};
  for (const [key, value] of Object.entries(fields)) {
    if (!Array.isArray(value)) {
      settled[key] = value;
      continue;
    }
    const used = new Set(
      value
        .filter(isObject)
        .filter((row) => !isNewRow(row))
        .map((row) => row._id),
    );
    settled[key] = value.map((row) => {
      if (!isObject(row) || !isNewRow(row)) return row;
      const { temp: _temp, _tempId: _tempIdOfRow, ...saved } = row;
      const keep = typeof saved._id === "string" && saved._id !== "" && !used.has(saved._id);
      const id = keep ? (saved._id as string) : newId();
      used.add(id);
      return { ...saved, _id: id };
    });
  }
  return settled;
}
