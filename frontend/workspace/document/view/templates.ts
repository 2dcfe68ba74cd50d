import type { Rec } from "../../records";
import { valueAtPath } from "./recordPaths";

const WHOLE_PATH = /^\$([A-Za-z0-9_.]+)$/;
const INNER_PATH = /\$([A-Za-z0-9_.]+)/g;

function pathText(record: unknown, path: string): string {
  const value = valueAtPath(record, path);
  return value === undefined || value === null ? "" : String(value);
}

/**
 * A template resolved against a record: a value that is not text or has no "$" is used
 * unchanged; "$path" alone is the value at that path (undefined when absent); any other
 * text has each "$path" replaced by the path's value as text (empty when absent). A path's
 * trailing dots are punctuation, not part of it ("Total: $amount.").
 */
export function resolveTemplate(template: unknown, record: unknown): unknown {
  if (typeof template !== "string" || !template.includes("$")) return template;
  const whole = WHOLE_PATH.exec(template);
  if (whole?.[1] && !whole[1].endsWith(".")) return valueAtPath(record, whole[1]);
  return template.replace(INNER_PATH, (_match, path: string) => {
    const trimmed = path.replace(/\.+$/, "");
    return pathText(record, trimmed) + path.slice(trimmed.length);
  });
}

/** A template resolved to text ("" for none). */
export function templateText(template: unknown, record: unknown): string {
  const value = resolveTemplate(template, record);
  return value === undefined || value === null ? "" : String(value);
}

function resolveDefault(entry: unknown, target: Rec, source: unknown): unknown {
  if (Array.isArray(entry)) return entry.map((element) => resolveDefault(element, target, source));
  if (typeof entry !== "string") return entry;
  if (entry === "$self") return source;
  if (entry === "$target") return target;
  if (entry.startsWith("$target.")) return valueAtPath(target, entry.slice("$target.".length));
  if (entry.startsWith("$") && entry.length > 1) return valueAtPath(source, entry.slice(1));
  return entry;
}

/**
 * A row (or new record's fields) built from a defaults map: "$self" is the source record,
 * "$target" the document, "$target.path" a path in the document, "$path" a path in the
 * source record (the document when there is no source), lists element by element, anything
 * else literal.
 */
export function buildRow(defaults: Rec, target: Rec, source?: Rec): Rec {
  const from = source ?? target;
  return Object.fromEntries(
    Object.entries(defaults).map(([key, entry]) => [key, resolveDefault(entry, target, from)]),
  );
}
