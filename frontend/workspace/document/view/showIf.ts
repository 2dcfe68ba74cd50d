import { isRecord } from "../../../foundation/jsonRecord";

/**
 * Whether a section (or tab, cell, header item) with this visibility rule is shown for the
 * record. The first operator present decides, in the order `in`, `not_in`, `truthy`, `falsy`,
 * `eq`; a rule without an operator, or no rule, is visible.
 */
export function passesShowIf(rule: unknown, record: unknown): boolean {
  if (!isRecord(rule) || typeof rule.key !== "string") return true;
  const value = isRecord(record) ? record[rule.key] : undefined;
  if (Object.hasOwn(rule, "in")) return Array.isArray(rule.in) && rule.in.includes(value);
  if (Object.hasOwn(rule, "not_in")) return !(Array.isArray(rule.not_in) && rule.not_in.includes(value));
  if (Object.hasOwn(rule, "truthy")) return Boolean(value);
  if (Object.hasOwn(rule, "falsy")) return !value;
  if (Object.hasOwn(rule, "eq")) return value === rule.eq || (rule.eq === null && value === undefined);
  return true;
}
