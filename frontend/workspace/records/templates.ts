import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { valueAtPath } from "./recordPaths";

/**
 * What a template's references read. "$self" is `self` and "$" + path a path in it;
 * "$source" and "$target" (and "." + path after them) the documents a drag goes between.
 */
export interface TemplateScope {
  self: unknown;
  source?: unknown;
  target?: unknown;
}

// A reference is "$" and a name path: letters, digits and underlines in segments joined by
// single dots. Dots after the last segment are the text's punctuation ("Total: $amount.").
const REFERENCE = /\$([A-Za-z0-9_]+(?:\.[A-Za-z0-9_]+)*)/g;
const WHOLE_REFERENCE = /^\$([A-Za-z0-9_]+(?:\.[A-Za-z0-9_]+)*)$/;

function referenced(reference: string, scope: TemplateScope): unknown {
  if (reference === "self") return scope.self;
  for (const side of ["source", "target"] as const) {
    if (reference === side) return scope[side];
    if (reference.startsWith(`${side}.`)) return valueAtPath(scope[side], reference.slice(side.length + 1));
  }
  return valueAtPath(scope.self, reference);
}

/**
 * A value template (row defaults, drop rules): a text that is exactly one reference is the
 * value it names (undefined when absent), a list is resolved element by element, anything
 * else is taken as it is.
 */
export function resolveValue(template: unknown, scope: TemplateScope): unknown {
  if (Array.isArray(template)) return template.map((element) => resolveValue(element, scope));
  if (typeof template !== "string") return template;
  const whole = WHOLE_REFERENCE.exec(template);
  return whole?.[1] ? referenced(whole[1], scope) : template;
}

/**
 * A text template (titles, labels, ids in a layout): a value that is not text or has no
 * "$" is used unchanged; a text that is exactly one reference is the value it names; any
 * other text has each reference replaced by its value as text (empty when absent or null).
 */
export function resolveTemplate(template: unknown, scope: TemplateScope): unknown {
  if (typeof template !== "string" || !template.includes("$")) return template;
  const whole = WHOLE_REFERENCE.exec(template);
  if (whole?.[1]) return referenced(whole[1], scope);
  return template.replace(REFERENCE, (_match, reference: string) => {
    const value = referenced(reference, scope);
    return value === undefined || value === null ? "" : String(value);
  });
}

/** A text template resolved to text ("" for none). */
export function templateText(template: unknown, scope: TemplateScope): string {
  const value = resolveTemplate(template, scope);
  return value === undefined || value === null ? "" : String(value);
}

/** A row (or a new record's fields) built from a map of value templates. */
export function buildRow(defaults: unknown, scope: TemplateScope): Rec {
  if (!isRecord(defaults)) return {};
  return Object.fromEntries(
    Object.entries(defaults).map(([key, entry]) => [key, resolveValue(entry, scope)]),
  );
}
