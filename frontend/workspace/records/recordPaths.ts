import { isRecord, type Rec } from "../../foundation/jsonRecord";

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
