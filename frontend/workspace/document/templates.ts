import { isRecord, type Rec } from "../records";

/** The value at a path of keys joined by dots; none when a step is missing or not a record. */
export function valueAtPath(record: Rec, path: string): unknown {
  let value: unknown = record;
  for (const key of path.split(".")) {
    if (!isRecord(value)) return undefined;
    value = value[key];
  }
  return value;
}

const WHOLE_PATH = /^\$([A-Za-z0-9_.]+)$/;
const ANY_PATH = /\$([A-Za-z0-9_.]+)/g;

/**
 * A template read against a record: a value that is not text or has no "$" is itself;
 * exactly "$path" is the value at that path; any other text has each "$path" replaced by
 * its value as text (empty when absent).
 */
export function resolveTemplate(template: unknown, record: Rec): unknown {
  if (typeof template !== "string" || !template.includes("$")) return template;
  const whole = WHOLE_PATH.exec(template);
  if (whole?.[1] !== undefined) return valueAtPath(record, whole[1]);
  return template.replace(ANY_PATH, (_, path: string) => {
    const value = valueAtPath(record, path);
    return value === undefined || value === null ? "" : String(value);
  });
}

/** Each entry of a defaults map resolved as a template against the record. */
export function resolveDefaults(defaults: unknown, record: Rec): Rec {
  if (!isRecord(defaults)) return {};
  return Object.fromEntries(
    Object.entries(defaults).map(([key, value]) => [key, resolveTemplate(value, record)]),
  );
}
