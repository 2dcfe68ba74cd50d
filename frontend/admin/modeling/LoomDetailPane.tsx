import type { Rec } from "../../foundation/jsonRecord";
import { Card, CardRow, Stat } from "../ui/Card";
import { Tag } from "../ui/Tag";
import {
  countText,
  criticalityTone,
  decisionTone,
  duplicateTone,
  figureText,
  group,
  statusTone,
} from "./loomRules";

const text = (value: unknown) => (typeof value === "string" && value !== "" ? value : undefined);
const count = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function CriticalityTag({ item }: { item: Rec }) {
  const level = text(item.loom_business_criticality) ?? "Unknown";
  return <Tag tone={criticalityTone(level)}>{level}</Tag>;
}

const decisionRows: [string, string, Parameters<typeof Tag>[0]["tone"]][] = [
  ["Keep", "loom_keep", "green"],
  ["Rename", "loom_rename", "purple"],
  ["Merge", "loom_merge", "blue"],
  ["Split", "loom_split", "orange"],
  ["Drop", "loom_drop", "red"],
  ["Review", "loom_needs_review", "yellow"],
];

/** The brief of a group or source; missing numbers count 0. */
function ZoneBrief({ zone }: { zone: Rec }) {
  const quality = group(zone, "loom_record_quality");
  const meta = group(zone, "loom_meta");
  const risk = group(zone, "loom_duplicate_risk");
  const decisions = group(zone, "loom_field_decisions");
  const riskLevel = text(risk.loom_level) ?? "Unknown";
  const status = text(zone.loom_status);
  const issues = Array.isArray(zone.loom_key_issues)
    ? zone.loom_key_issues.filter((issue) => text(issue))
    : [];
  return (
    <>
      <Card
        title={text(zone.loom_kind) ?? "—"}
        aside={<Tag tone={status ? statusTone(status) : "gray"}>{status ?? "—"}</Tag>}
      >
        {text(zone.loom_description) && (
          <p className="os-admin-card__text">{zone.loom_description as string}</p>
        )}
        {text(zone.loom_data_type) && <Tag tone="gray">{zone.loom_data_type as string}</Tag>}
      </Card>
      <Card title="Overview" aside={<CriticalityTag item={zone} />}>
        <div className="os-admin-stats">
          <Stat label="Readiness" value={`${count(zone.loom_readiness_score)}%`} />
          <Stat label="Ready" value={`${count(quality.loom_migration_ready_percent)}%`} />
          <Stat label="Records" value={countText(count(quality.loom_total_records))} />
          <Stat label="Issues" value={countText(count(quality.loom_records_with_issues))} />
        </div>
      </Card>
      {text(zone.loom_recommendation) && (
        <Card title="Recommendation">
          <p className="os-admin-card__text">{zone.loom_recommendation as string}</p>
        </Card>
      )}
      <Card title="Inventory">
        {zone.loom_kind !== "Source" && count(meta.source_count) > 0 && (
          <CardRow label="Sources">{countText(count(meta.source_count))}</CardRow>
        )}
        <CardRow label="Tables">{countText(count(meta.table_count))}</CardRow>
        <CardRow label="Fields">{countText(count(meta.field_count))}</CardRow>
        <CardRow label="Completed">{countText(count(meta.completed_table_count))}</CardRow>
      </Card>
      {riskLevel !== "Unknown" && (
        <Card title="Duplicate Risk" aside={<Tag tone={duplicateTone(riskLevel)}>{riskLevel}</Tag>}>
          <CardRow label="Groups">{countText(count(risk.loom_duplicate_groups))}</CardRow>
          <CardRow label="Affected Records">{countText(count(risk.loom_affected_records))}</CardRow>
        </Card>
      )}
      {count(decisions.loom_total_fields) > 0 && (
        <Card title="Field Decisions" aside={<Tag tone="gray">{count(decisions.loom_total_fields)}</Tag>}>
          {decisionRows
            .filter(([, key]) => count(decisions[key]) > 0)
            .map(([label, key, tone]) => (
              <CardRow key={key} label={<Tag tone={tone}>{label}</Tag>}>
                {countText(count(decisions[key]))}
              </CardRow>
            ))}
        </Card>
      )}
      {issues.length > 0 && (
        <Card title="Key Issues">
          {issues.map((issue, index) => (
            // Issues are plain texts that may repeat.
            // biome-ignore lint/suspicious/noArrayIndexKey: the list is never reordered
            <p key={index} className="os-admin-card__note">
              {issue as string}
            </p>
          ))}
        </Card>
      )}
    </>
  );
}

function FieldBrief({ field }: { field: Rec }) {
  const metrics = group(field, "loom_metrics");
  const relation = group(field, "loom_relation");
  const decision = text(field.loom_migration_decision);
  const join = (...parts: unknown[]) => parts.filter((part) => text(part)).join(" · ");
  return (
    <>
      <Card title="Field Brief" aside={decision && <Tag tone={decisionTone(decision)}>{decision}</Tag>}>
        <div className="os-admin-stats">
          <Stat label="Coverage" value={figureText(metrics.loom_coverage_percent, "%")} />
          <Stat label="Mapped" value={figureText(metrics.loom_mapped_percent, "%")} />
          <Stat label="Confidence" value={figureText(metrics.loom_confidence_percent, "%")} />
          <Stat label="Nulls" value={figureText(metrics.loom_null_count)} />
        </div>
        <div className="os-admin-card__tags">
          {text(field.loom_field_data_type) && <Tag tone="gray">{field.loom_field_data_type as string}</Tag>}
          {text(field.loom_field_role) && <Tag tone="gray">{field.loom_field_role as string}</Tag>}
        </div>
        {text(field.loom_description) && (
          <p className="os-admin-card__text">{field.loom_description as string}</p>
        )}
      </Card>
      {text(field.loom_target_field) && (
        <Card title="Target">
          <p className="os-admin-card__text">{field.loom_target_field as string}</p>
        </Card>
      )}
      {text(relation.loom_source_table) && (
        <Card title="Relation">
          <p className="os-admin-card__text">
            <strong>{join(relation.loom_source_table, relation.loom_source_field)}</strong>
          </p>
          <p className="os-admin-card__text">
            → {join(relation.loom_target_table, relation.loom_target_field)}
          </p>
          {text(relation.loom_relationship) && (
            <p className="os-admin-card__text">{relation.loom_relationship as string}</p>
          )}
        </Card>
      )}
    </>
  );
}

function TableBrief({ table }: { table: Rec }) {
  const quality = group(table, "loom_record_quality");
  const decisions = group(table, "loom_field_decisions");
  return (
    <>
      <Card title="Table Brief" aside={<CriticalityTag item={table} />}>
        <div className="os-admin-stats">
          <Stat label="Readiness" value={figureText(table.loom_readiness_score, "%")} />
          <Stat label="Records" value={figureText(quality.loom_total_records)} />
          <Stat label="Ready" value={figureText(quality.loom_migration_ready_percent, "%")} />
          <Stat label="Issues" value={figureText(quality.loom_records_with_issues)} />
        </div>
      </Card>
      {count(decisions.loom_total_fields) > 0 && (
        <Card
          title="Field Decisions"
          aside={
            text(table.loom_recommendation) && <Tag tone="gray">{table.loom_recommendation as string}</Tag>
          }
        >
          <div className="os-admin-stats">
            <Stat label="Keep" value={figureText(decisions.loom_keep)} />
            <Stat label="Merge" value={figureText(decisions.loom_merge)} />
            <Stat label="Drop" value={figureText(decisions.loom_drop)} />
            <Stat label="Review" value={figureText(decisions.loom_needs_review)} />
          </div>
        </Card>
      )}
    </>
  );
}

/** The right column: the brief of the selected group or source, field, or table. */
export function LoomDetailPane({
  zone,
  table,
  field,
}: {
  zone: Rec | null;
  table: Rec | null;
  field: Rec | null;
}) {
  if (zone) return <ZoneBrief zone={zone} />;
  if (!table) return null;
  if (field) return <FieldBrief field={field} />;
  return <TableBrief table={table} />;
}
