import { isRecord, type Rec } from "../../foundation/jsonRecord";
import type { SelectOption } from "../config/configTypes";

/** A select's options: its own list, else the named global list (empty when missing), else `section_options`. */
export function selectOptions(section: Rec, globalSelects: Record<string, SelectOption[]>): SelectOption[] {
  const own = section.section_select_options;
  if (Array.isArray(own)) return own.filter(isRecord) as unknown as SelectOption[];
  const globalName = section.section_global_select;
  if (typeof globalName === "string" && globalName !== "") return globalSelects[globalName] ?? [];
  const options = section.section_options;
  return Array.isArray(options) ? (options.filter(isRecord) as unknown as SelectOption[]) : [];
}

/** The text a chosen value stands for: a record's `_id`, anything else as text. */
export function choiceKey(value: unknown): string {
  if (isRecord(value) && value._id !== undefined) return String(value._id);
  return value === null || value === undefined ? "" : String(value);
}

/** A value as the list of chosen values: a list as it is, a single value as one element, none as empty. */
export function chosenList(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  return value === null || value === undefined || value === "" ? [] : [value];
}

/** The label of the option with that value, else the value itself. */
export function choiceLabel(options: SelectOption[], value: unknown): string {
  const key = choiceKey(value);
  return options.find((option) => choiceKey(option.select_value) === key)?.select_label ?? key;
}

/** Options whose label or value contains the query, ignoring case. */
export function filterOptions(options: SelectOption[], query: string): SelectOption[] {
  const needle = query.trim().toLowerCase();
  if (needle === "") return options;
  return options.filter(
    (option) =>
      String(option.select_label).toLowerCase().includes(needle) ||
      choiceKey(option.select_value).toLowerCase().includes(needle),
  );
}

/** A multiple value with the option added, or removed when it is already chosen. */
export function toggleChoice(list: unknown[], optionValue: unknown): unknown[] {
  const key = choiceKey(optionValue);
  return list.some((entry) => choiceKey(entry) === key)
    ? list.filter((entry) => choiceKey(entry) !== key)
    : [...list, optionValue];
}
