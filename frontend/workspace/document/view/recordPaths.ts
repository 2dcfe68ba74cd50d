import { isRecord, type Rec } from "../../records";

/** The value at a path of keys joined by dots, following nested records; undefined when absent. */
export function valueAtPath(record: unknown, path: string): unknown {
  let current: unknown = record;
  for (const key of path.split(".")) {
    if (!isRecord(current) || !Object.hasOwn(current, key)) return undefined;
    current = current[key];
  }
  return current;
}

/** A copy of the record with the value written at the path, creating nested records on the way. */
export function withValueAtPath(record: Rec, path: string, value: unknown): Rec {
  const [key = "", ...rest] = path.split(".");
  if (rest.length === 0) return { ...record, [key]: value };
  const inner = isRecord(record[key]) ? (record[key] as Rec) : {};
  return { ...record, [key]: withValueAtPath(inner, rest.join("."), value) };
}

/** A list row's identity: its `_id`, or its `_tempId` before it is saved. */
export function rowIdentity(row: unknown): string | undefined {
  if (!isRecord(row)) return undefined;
  const id = row._id ?? row._tempId;
  return id === undefined || id === null ? undefined : String(id);
}

/** The list under a key of the record; empty when absent or not a list. */
export function listAt(record: Rec, key: string): Rec[] {
  const list = valueAtPath(record, key);
  return Array.isArray(list) ? list.filter(isRecord) : [];
}

let tempCounter = 0;

/** A fresh id for a row added in this box, unique within the page. */
export function newTempId(): string {
  tempCounter += 1;
  return `tmp-${Date.now().toString(36)}-${tempCounter.toString(36)}`;
}

/** The key of an element the schema defines in a fixed order (columns, cells, header items): its place. */
export const schemaOrderKey = (index: number): string => `#${index}`;
