import type { JsonObject } from "../catalog.ts";
import { type ColumnProfile, type ColumnType, distinctCap, type TableProfile } from "./tableProfile.ts";

// Turns the profile of an analysed table into the loom items the modeling view shows: the
// table with its readiness, record quality, repeated rows and field decisions, one item per
// field with its type, fill rate, distinct values and a suggested decision, and the source
// (the uploaded file) that sums up its tables.

export type Decision = "keep" | "keep, fix values" | "rename" | "merge" | "drop" | "needs review";

export interface FieldFacts {
  name: string;
  type: ColumnType;
  rows: number;
  filled: number;
  distinct: number;
  distinctCapped: boolean;
  invalid: number;
  variants: number;
}

/** A field name as the target model writes it: lower case words joined by "_". */
export function targetName(name: string): string {
  const words = name
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/([a-z0-9])([A-Z])/g, "$1 $2")
    .toLowerCase()
    .split(/[^a-z0-9]+/)
    .filter((word) => word !== "");
  return words.length === 0 ? "field" : words.join("_");
}

const percent = (part: number, whole: number) => (whole === 0 ? 0 : Math.round((part / whole) * 1000) / 10);

/**
 * The suggested decision for a field: an empty one is dropped, a mixed one needs a person,
 * a second field of the same target name merges into the first, a badly named one is
 * renamed; one with a few values its type does not take is kept once they are fixed.
 */
export function fieldDecision(field: FieldFacts, sameTargetBefore: boolean): Decision {
  if (field.filled === 0) return "drop";
  if (field.type === "mixed") return "needs review";
  if (sameTargetBefore) return "merge";
  if (targetName(field.name) !== field.name) return "rename";
  return field.invalid > 0 ? "keep, fix values" : "keep";
}

/** What part a field plays, from its type and its values. */
export function fieldRole(field: FieldFacts): string {
  if (field.filled === 0) return "unused";
  const unique = !field.distinctCapped && field.distinct === field.filled;
  if (unique && field.filled === field.rows && (field.type === "integer" || field.type === "text"))
    return "identifier";
  if (field.type === "boolean") return "flag";
  if (field.type === "date") return "timestamp";
  if (field.type === "integer" || field.type === "number") return "measure";
  if (field.type === "text" && field.distinct <= 20 && field.filled >= 3 * field.distinct) return "category";
  return "attribute";
}

/** How bad a share of repeated records is. */
export function duplicateLevel(affected: number, rows: number): string {
  if (affected === 0) return "None";
  const share = affected / Math.max(rows, 1);
  if (share < 0.01) return "Low";
  if (share < 0.05) return "Medium";
  if (share < 0.2) return "High";
  return "Critical";
}

export interface AnalysedField {
  facts: FieldFacts;
  decision: Decision;
  item: JsonObject;
}

function fieldItem(facts: FieldFacts, decision: Decision, role: string): JsonObject {
  const confidence = percent(facts.filled - facts.invalid, facts.filled);
  const keyLike = role === "identifier" || (facts.filled > 0 && facts.distinct >= facts.filled * 0.95);
  const duplicates = facts.distinctCapped ? 0 : facts.filled - facts.distinct;
  const mapped = decision === "drop" || decision === "needs review" ? 0 : confidence;
  const distinctText = facts.distinctCapped
    ? `more than ${distinctCap.toLocaleString("en-US")}`
    : facts.distinct.toLocaleString("en-US");
  return {
    loom_kind: "Field",
    loom_title: facts.name,
    loom_code: facts.type,
    loom_field_label: facts.name,
    loom_field_data_type: facts.type,
    loom_field_role: role,
    loom_migration_decision: decision,
    loom_target_field: targetName(facts.name),
    loom_description: `${facts.filled.toLocaleString("en-US")} of ${facts.rows.toLocaleString("en-US")} records filled; ${distinctText} distinct values.`,
    loom_fill_rate: percent(facts.filled, facts.rows),
    loom_distinct_count: facts.distinct,
    loom_distinct_capped: facts.distinctCapped,
    loom_metrics: {
      loom_coverage_percent: percent(facts.filled, facts.rows),
      loom_mapped_percent: mapped,
      loom_confidence_percent: confidence,
      loom_null_count: facts.rows - facts.filled,
      loom_duplicate_count: duplicates,
      loom_invalid_count: facts.invalid,
      loom_conflict_count: facts.variants,
    },
    // Repeats matter only where values should be unique.
    loom_duplicate_risk: keyLike
      ? {
          loom_level: duplicateLevel(duplicates, facts.filled),
          loom_duplicate_groups: null,
          loom_affected_records: duplicates,
        }
      : { loom_level: "None", loom_duplicate_groups: 0, loom_affected_records: 0 },
  };
}

export function analyseFields(profile: TableProfile): AnalysedField[] {
  const targets = new Set<string>();
  return profile.columns.map((column: ColumnProfile, index) => {
    const facts: FieldFacts = {
      name: column.name,
      type: profile.types[index] as ColumnType,
      rows: profile.rows,
      filled: column.filled,
      distinct: column.distinct.size,
      distinctCapped: column.distinctCapped,
      invalid: profile.invalid[index] ?? 0,
      variants: column.variants,
    };
    const target = targetName(facts.name);
    const decision = fieldDecision(facts, targets.has(target));
    targets.add(target);
    return { facts, decision, item: fieldItem(facts, decision, fieldRole(facts)) };
  });
}

export interface DecisionCounts {
  loom_total_fields: number;
  loom_keep: number;
  loom_rename: number;
  loom_merge: number;
  loom_split: number;
  loom_drop: number;
  loom_needs_review: number;
}

export function countDecisions(decisions: readonly Decision[]): DecisionCounts {
  const count = (wanted: (decision: Decision) => boolean) => decisions.filter(wanted).length;
  return {
    loom_total_fields: decisions.length,
    loom_keep: count((decision) => decision.startsWith("keep")),
    loom_rename: count((decision) => decision === "rename"),
    loom_merge: count((decision) => decision === "merge"),
    loom_split: 0,
    loom_drop: count((decision) => decision === "drop"),
    loom_needs_review: count((decision) => decision === "needs review"),
  };
}

/**
 * Readiness, 0–100: the share of clean records, weighed with how sure the kept fields are
 * (a field that needs review counts nothing, a dropped one is left out).
 */
export function readinessScore(profile: TableProfile, fields: readonly AnalysedField[]): number {
  if (profile.rows === 0) return 0;
  const ready = (profile.rows - profile.rowsWithIssues) / profile.rows;
  const weighed = fields.filter((field) => field.decision !== "drop");
  const fieldScore =
    weighed.length === 0
      ? 0
      : weighed.reduce(
          (sum, field) =>
            sum +
            (field.decision === "needs review"
              ? 0
              : (field.facts.filled - field.facts.invalid) / Math.max(field.facts.filled, 1)),
          0,
        ) / weighed.length;
  return Math.round(100 * (0.6 * ready + 0.4 * fieldScore));
}

export interface AnalysedTable {
  item: JsonObject;
  fields: JsonObject[];
}

export function tableItem(
  title: string,
  kind: "Table" | "Spreadsheet",
  dataType: string,
  profile: TableProfile,
): AnalysedTable {
  const fields = analyseFields(profile);
  const decisions = countDecisions(fields.map((field) => field.decision));
  const score = readinessScore(profile, fields);
  const issues: string[] = [];
  if (profile.repeatedRows > 0)
    issues.push(`${profile.repeatedRows.toLocaleString("en-US")} records repeat an earlier record.`);
  for (const field of fields) {
    if (field.decision === "needs review")
      issues.push(`"${field.facts.name}" mixes kinds of values; choose its type.`);
    else if (field.facts.invalid > 0)
      issues.push(
        `"${field.facts.name}" has ${field.facts.invalid.toLocaleString("en-US")} values that are not ${field.facts.type === "integer" ? "whole numbers" : `${field.facts.type}s`}.`,
      );
    if (field.decision === "drop") issues.push(`"${field.facts.name}" is empty.`);
  }
  const needsReview = decisions.loom_needs_review > 0 || score < 75;
  const recommendation =
    profile.rows === 0
      ? "No records"
      : profile.repeatedRows > 0
        ? "Deduplicate"
        : decisions.loom_needs_review > 0
          ? "Review fields"
          : "Migrate";
  return {
    item: {
      loom_kind: kind,
      loom_title: title,
      loom_code: `${fields.length} fields`,
      loom_data_type: dataType,
      loom_description: `${profile.rows.toLocaleString("en-US")} records in ${fields.length} fields.`,
      loom_status: needsReview ? "NeedsReview" : "Ready",
      loom_recommendation: recommendation,
      loom_readiness_score: score,
      loom_record_quality: {
        loom_total_records: profile.rows,
        loom_migration_ready_percent: percent(profile.rows - profile.rowsWithIssues, profile.rows),
        loom_records_with_issues: profile.rowsWithIssues,
      },
      loom_duplicate_risk: {
        loom_level: duplicateLevel(profile.rowsInRepeats, profile.rows),
        loom_duplicate_groups: profile.repeatGroups,
        loom_affected_records: profile.rowsInRepeats,
      },
      loom_field_decisions: { ...decisions },
      loom_meta: { field_count: fields.length },
      loom_key_issues: issues.slice(0, 12),
    },
    fields: fields.map((field) => field.item),
  };
}

const numberAt = (item: JsonObject, group: string, key: string): number => {
  const value = (item[group] as JsonObject | undefined)?.[key];
  return typeof value === "number" ? value : 0;
};

const levels = ["None", "Low", "Medium", "High", "Critical"];

/** The uploaded file as a source: its tables summed up, its readiness weighed by their records. */
export function sourceItem(
  title: string,
  code: string,
  dataType: string,
  tables: readonly JsonObject[],
): JsonObject {
  const records = tables.reduce(
    (sum, table) => sum + numberAt(table, "loom_record_quality", "loom_total_records"),
    0,
  );
  const issues = tables.reduce(
    (sum, table) => sum + numberAt(table, "loom_record_quality", "loom_records_with_issues"),
    0,
  );
  const score =
    records === 0
      ? 0
      : Math.round(
          tables.reduce(
            (sum, table) =>
              sum +
              (table.loom_readiness_score as number) *
                numberAt(table, "loom_record_quality", "loom_total_records"),
            0,
          ) / records,
        );
  const decisionKeys = [
    "loom_total_fields",
    "loom_keep",
    "loom_rename",
    "loom_merge",
    "loom_split",
    "loom_drop",
    "loom_needs_review",
  ];
  const decisions = Object.fromEntries(
    decisionKeys.map((key) => [
      key,
      tables.reduce((sum, table) => sum + numberAt(table, "loom_field_decisions", key), 0),
    ]),
  );
  const worst = tables.reduce((level, table) => {
    const tableLevel = String((table.loom_duplicate_risk as JsonObject | undefined)?.loom_level ?? "None");
    return levels.indexOf(tableLevel) > levels.indexOf(level) ? tableLevel : level;
  }, "None");
  const ready = tables.filter((table) => table.loom_status === "Ready").length;
  return {
    loom_kind: "Source",
    loom_title: title,
    loom_code: code,
    loom_data_type: dataType,
    loom_description: `${tables.length} ${tables.length === 1 ? "table" : "tables"}, ${records.toLocaleString("en-US")} records.`,
    loom_status: tables.length > 0 && ready === tables.length ? "Ready" : "NeedsReview",
    loom_recommendation:
      tables.length === 0
        ? "Nothing to migrate"
        : ready === tables.length
          ? "Migrate"
          : "Review the tables first",
    loom_readiness_score: score,
    loom_record_quality: {
      loom_total_records: records,
      loom_migration_ready_percent: percent(records - issues, records),
      loom_records_with_issues: issues,
    },
    loom_duplicate_risk: {
      loom_level: worst,
      loom_duplicate_groups: tables.reduce(
        (sum, table) => sum + numberAt(table, "loom_duplicate_risk", "loom_duplicate_groups"),
        0,
      ),
      loom_affected_records: tables.reduce(
        (sum, table) => sum + numberAt(table, "loom_duplicate_risk", "loom_affected_records"),
        0,
      ),
    },
    loom_field_decisions: decisions,
    loom_meta: {
      source_count: 1,
      table_count: tables.length,
      field_count: decisions.loom_total_fields ?? 0,
      completed_table_count: ready,
    },
    loom_key_issues: tables
      .flatMap((table) =>
        ((table.loom_key_issues as string[] | undefined) ?? []).map(
          (issue) => `${String(table.loom_title)}: ${issue}`,
        ),
      )
      .slice(0, 12),
  };
}
