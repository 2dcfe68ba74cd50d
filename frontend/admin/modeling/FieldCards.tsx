import type { Rec } from "../../foundation/jsonRecord";
import { Tag } from "../ui/Tag";
import { decisionTone, figureText, group, itemTitle } from "./loomRules";

const fieldName = (field: Rec) => String(field.loom_field_label ?? field.loom_title ?? "");

/** The centre column: one card per field of the selected table; a press selects the field. */
export function FieldCards({
  table,
  fields,
  selectedId,
  onSelect,
}: {
  table: Rec | null;
  fields: Rec[];
  selectedId: string | null;
  onSelect: (field: Rec) => void;
}) {
  if (!table) return null;
  if (fields.length === 0)
    return (
      <div className="os-fields os-fields--empty">
        <h3>{itemTitle(table)}</h3>
        <p>No fields yet</p>
      </div>
    );
  return (
    <ul className="os-fields" aria-label="Fields">
      {fields.map((field) => {
        const id = String(field._id ?? "");
        const metrics = group(field, "loom_metrics");
        const decision = String(field.loom_migration_decision ?? "");
        return (
          <li key={id}>
            <button
              type="button"
              className={`os-field-card${id === selectedId ? " os-field-card--selected" : ""}`}
              onClick={() => onSelect(field)}
            >
              <span className="os-field-card__name">{fieldName(field)}</span>
              <span className="os-field-card__tags">
                {typeof field.loom_field_data_type === "string" && (
                  <Tag tone="gray">{field.loom_field_data_type}</Tag>
                )}
                {decision && <Tag tone={decisionTone(decision)}>{decision}</Tag>}
              </span>
              <span className="os-field-card__stats">
                <span>cov {figureText(metrics.loom_coverage_percent, "%")}</span>
                <span>dup {figureText(metrics.loom_duplicate_count)}</span>
                <span>inv {figureText(metrics.loom_invalid_count)}</span>
                <span>con {figureText(metrics.loom_conflict_count)}</span>
              </span>
              {typeof field.loom_target_field === "string" && field.loom_target_field !== "" && (
                <span className="os-field-card__target">→ {field.loom_target_field}</span>
              )}
            </button>
          </li>
        );
      })}
    </ul>
  );
}
