import { isRecord, type Rec } from "../records";

/** The dragged row itself joins the target's list. */
export interface TransferRule {
  kind: "transfer";
  listKey: string;
}

/** A new row, built from templates, joins the target's list. */
export interface BuildRule {
  kind: "build";
  listKey: string;
  defaults: Rec;
}

export type DropRule = TransferRule | BuildRule;

/** What the templates of a build rule read. */
export interface DropSources {
  row: Rec;
  source: Rec | undefined;
  target: Rec | undefined;
}

const listKeyOf = (value: unknown): string | null =>
  typeof value === "string" && value !== "" ? value : null;

/**
 * The rule for dropping from a source entity's field onto a target entity, from the
 * server's three-level map (source entity, source field, target entity). A rule that
 * names no list is no rule: nothing could receive the drop.
 */
export function findDropRule(
  dropRules: Rec,
  sourceEntity: string,
  sourceField: string,
  targetEntity: string,
): DropRule | null {
  const byField = dropRules[sourceEntity];
  const byTarget = isRecord(byField) ? byField[sourceField] : undefined;
  const rule = isRecord(byTarget) ? byTarget[targetEntity] : undefined;
  if (!isRecord(rule)) return null;
  const transferKey = listKeyOf(rule.drop_transfer_key);
  if (transferKey) return { kind: "transfer", listKey: transferKey };
  const targetKey = listKeyOf(rule.drop_target_key);
  if (!targetKey) return null;
  const defaults = isRecord(rule.drop_target_defaults) ? rule.drop_target_defaults : {};
  return { kind: "build", listKey: targetKey, defaults };
}

/** Reads a dotted path in a record; absent anywhere along the way gives undefined. */
export function valueAtPath(record: unknown, path: string): unknown {
  let value = record;
  for (const key of path.split(".")) {
    if (!isRecord(value)) return undefined;
    value = value[key];
  }
  return value;
}

/**
 * One value template of a build rule: "$self" the dragged row, "$source"/"$target" the
 * documents and "$source."/"$target." + path inside them, "$" + path inside the row; a
 * list is resolved element by element; anything else is taken as it is.
 */
export function resolveDropTemplate(template: unknown, sources: DropSources): unknown {
  if (Array.isArray(template)) return template.map((element) => resolveDropTemplate(element, sources));
  if (typeof template !== "string" || !template.startsWith("$")) return template;
  const reference = template.slice(1);
  if (reference === "self") return sources.row;
  for (const side of ["source", "target"] as const) {
    if (reference === side) return sources[side];
    if (reference.startsWith(`${side}.`)) return valueAtPath(sources[side], reference.slice(side.length + 1));
  }
  return valueAtPath(sources.row, reference);
}

let tempRowCount = 0;
/** An id for a list row that has none until the record is saved. */
function newTempId(): string {
  tempRowCount += 1;
  return `temp-${Date.now().toString(36)}-${tempRowCount}`;
}

/**
 * The row a drop puts at the front of the target's list: a copy of the dragged row
 * (transfer) or one built from the rule's templates (build), marked as new. Every
 * dropped row gets its own `_tempId`, so the same row dropped twice gives two rows.
 */
export function droppedRow(rule: DropRule, sources: DropSources): Rec {
  const row =
    rule.kind === "transfer"
      ? (structuredClone(sources.row) as Rec)
      : Object.fromEntries(
          Object.entries(rule.defaults).map(([key, template]) => [
            key,
            structuredClone(resolveDropTemplate(template, sources)),
          ]),
        );
  return { ...row, _tempId: newTempId(), temp: true };
}

/** The record key that holds the active tab of a document's tab bar (the schema's first `section_tabs`). */
export function tabBarKey(boxConfig: Rec | undefined): string {
  const schema = boxConfig?.workspaceSchema;
  const sections = isRecord(schema) && Array.isArray(schema.sections) ? schema.sections : [];
  const tabBar = sections.find((section) => isRecord(section) && section.section_type === "section_tabs");
  const key = isRecord(tabBar) ? tabBar.section_key : undefined;
  return typeof key === "string" && key !== "" ? key : "meta__active_tab";
}
