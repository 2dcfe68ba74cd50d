import { isObject, type Json, type JsonObject } from "../catalog.ts";
import { deepEqual } from "./records.ts";

export type ChangeMark = "added" | "removed" | "changed";

/** What a version shows beside its content: the change marks against the version before it. */
export interface VersionChanges {
  /** The newer version, with list rows removed since the older one put back and marked `_snapshot_removed`. */
  data: JsonObject;
  /** Marks by key path: `key`, `key.field`, `list[rowId]`, `list[rowId].field`. */
  diff: Record<string, ChangeMark>;
  /** The mark of each top-level list. */
  array_summaries: Record<string, ChangeMark>;
}

// Bookkeeping that changes with every save, and what the server adds to a record for a view.
const ignoredKeys = new Set(["document_revision", "temp", "box_config", "box_ref", "document_graph"]);
const isIgnored = (key: string) => ignoredKeys.has(key) || key.startsWith("meta__");

/** None, an empty list and an object without keys are all "nothing" (an empty text is not). */
function isEmpty(value: Json | undefined): boolean {
  if (value === undefined || value === null) return true;
  if (Array.isArray(value)) return value.length === 0;
  return isObject(value) && Object.keys(value).length === 0;
}

type Row = JsonObject & { _id: string };

const isRow = (value: Json): value is Row => isObject(value) && typeof value._id === "string";

/** A list of rows that carry their ids (or nothing, which counts as an empty one). */
function rowsOf(value: Json | undefined): Row[] | undefined {
  if (value === undefined || value === null) return [];
  return Array.isArray(value) && value.every(isRow) ? value : undefined;
}

class Comparison {
  readonly diff: Record<string, ChangeMark> = {};

  /** Marks what differs at `path` and answers the value to show there. */
  value(path: string, older: Json | undefined, newer: Json | undefined): Json | undefined {
    const olderRows = rowsOf(older);
    const newerRows = rowsOf(newer);
    if ((Array.isArray(older) || Array.isArray(newer)) && olderRows && newerRows) {
      return this.rows(path, olderRows, newerRows);
    }
    if (isEmpty(older) && isEmpty(newer)) return newer;
    if (isEmpty(older)) this.diff[path] = "added";
    else if (isEmpty(newer)) this.diff[path] = "removed";
    else if (!deepEqual(older, newer)) {
      this.diff[path] = "changed";
      if (isObject(older) && isObject(newer)) return this.fields(path, older, newer);
    }
    return newer;
  }

  /** The fields of two versions of one object, each compared at `path.key`. */
  fields(path: string, older: JsonObject, newer: JsonObject): JsonObject {
    const shown: JsonObject = { ...newer };
    for (const key of new Set([...Object.keys(older), ...Object.keys(newer)])) {
      if (isIgnored(key)) continue;
      const value = this.value(path ? `${path}.${key}` : key, older[key], newer[key]);
      if (value !== undefined) shown[key] = value;
    }
    return shown;
  }

  /**
   * Rows are matched by id: new ones are added, gone ones removed (and shown again where
   * they stood, marked `_snapshot_removed`), the others compared field by field.
   */
  private rows(path: string, older: Row[], newer: Row[]): Json[] {
    const olderById = new Map(older.map((row) => [row._id, row]));
    const newerIds = new Set(newer.map((row) => row._id));
    const shown: Json[] = [];
    let changed = false;
    for (const row of newer) {
      const rowPath = `${path}[${row._id}]`;
      const before = olderById.get(row._id);
      if (!before) {
        this.diff[rowPath] = "added";
        changed = true;
        shown.push(row);
      } else if (deepEqual(before, row)) {
        shown.push(row);
      } else {
        this.diff[rowPath] = "changed";
        changed = true;
        shown.push(this.fields(rowPath, before, row));
      }
    }
    // A removed row goes back after the row that preceded it in the older version.
    older.forEach((row, index) => {
      if (newerIds.has(row._id)) return;
      this.diff[`${path}[${row._id}]`] = "removed";
      changed = true;
      const previousId = older[index - 1]?._id;
      const at =
        previousId === undefined ? -1 : shown.findIndex((item) => isRow(item) && item._id === previousId);
      shown.splice(at + 1, 0, { ...row, _snapshot_removed: true });
    });
    if (changed) {
      if (older.length === 0) this.diff[path] = "added";
      else if (newer.length === 0) this.diff[path] = "removed";
      else this.diff[path] = "changed";
    }
    return shown;
  }
}

/**
 * The change marks of a version against the one before it (none for the oldest): each
 * field, nested field and list row that was added, removed or changed, and the overall
 * mark of each top-level list.
 */
export function versionChanges(older: JsonObject | undefined, newer: JsonObject): VersionChanges {
  if (!older) return { data: newer, diff: {}, array_summaries: {} };
  const comparison = new Comparison();
  const data = comparison.fields("", older, newer);
  const array_summaries: Record<string, ChangeMark> = {};
  for (const key of new Set([...Object.keys(older), ...Object.keys(newer)])) {
    const mark = comparison.diff[key];
    if (mark && (Array.isArray(older[key]) || Array.isArray(newer[key]))) array_summaries[key] = mark;
  }
  return { data, diff: comparison.diff, array_summaries };
}
