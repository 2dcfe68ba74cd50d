import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { asNewRow } from "../records/rowIdentity";
import { buildRow, type TemplateScope } from "../records/templates";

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

/**
 * The row a drop puts at the front of the target's list: a copy of the dragged row
 * (transfer) or one built from the rule's templates (build), marked as new. The templates
 * read the dragged row as `self`. Every dropped row gets its own `_tempId`, so the same row
 * dropped twice gives two rows.
 */
export function droppedRow(rule: DropRule, scope: TemplateScope & { self: Rec }): Rec {
  const row = rule.kind === "transfer" ? scope.self : buildRow(rule.defaults, scope);
  return asNewRow(structuredClone(row));
}

/** The record key that holds the active tab of a document's tab bar (the schema's first `section_tabs`). */
export function tabBarKey(boxConfig: Rec | undefined): string {
  const schema = boxConfig?.workspaceSchema;
  const sections = isRecord(schema) && Array.isArray(schema.sections) ? schema.sections : [];
  const tabBar = sections.find((section) => isRecord(section) && section.section_type === "section_tabs");
  const key = isRecord(tabBar) ? tabBar.section_key : undefined;
  return typeof key === "string" && key !== "" ? key : "meta__active_tab";
}
