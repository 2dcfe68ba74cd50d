import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { valueAtPath } from "../../records/recordPaths";
import { resolveTemplate, templateText } from "../../records/templates";
import { CardView, DragHandle } from "./CardView";
import { exactMark } from "./changeMarks";
import { useDocumentViewScope } from "./documentViewContext";
import { useIsOpen } from "./useIsOpen";

/** `card_fragment`: the record under the section's key as a card, or a placeholder that drags the whole document. */
export function EmbeddedCard({ section }: { section: Rec }) {
  const scope = useDocumentViewScope();
  const isOpen = useIsOpen();
  const key = typeof section.section_key === "string" ? section.section_key : "";
  const schema = isRecord(section.section_card_schema) ? section.section_card_schema : {};
  const card = valueAtPath(scope.record, key);
  const label = typeof section.section_label === "string" ? section.section_label : undefined;
  const sectionReadOnly = section.section_readonly === true || scope.readOnly;

  if (!isRecord(card)) {
    if (scope.readOnly || !scope.entity) return null;
    const placeholder =
      typeof schema.card_empty_placeholder === "string" ? schema.card_empty_placeholder : "Missing";
    return (
      <div className="dv-card-field">
        {label && <span className="sw-field__label">{label}</span>}
        <div
          className={`dv-card dv-card--empty${scope.dragged?.sourceField === key ? " dv-card--dragging" : ""}`}
          data-dragging={scope.dragged?.sourceField === key || undefined}
        >
          <DragHandle
            onPointerDown={(event) =>
              scope.onStartDrag?.(
                {
                  item: scope.record,
                  origin: scope.record,
                  sourceField: key,
                  ghostLines: [
                    templateText(schema.card_ghost_line1, { self: scope.record }),
                    templateText(schema.card_ghost_line2, { self: scope.record }),
                  ],
                },
                event,
              )
            }
          />
          <span className="dv-card__placeholder">{placeholder}</span>
        </div>
      </div>
    );
  }

  const openedId =
    schema.card_is_opened_id === undefined
      ? card._id
      : resolveTemplate(schema.card_is_opened_id, { self: card });
  const removable = !sectionReadOnly && schema.card_hide_remove !== true;
  return (
    <div className="dv-card-field">
      {label && <span className="sw-field__label">{label}</span>}
      <CardView
        schema={schema}
        card={card}
        markPath={key}
        headerMark={exactMark(scope.diff, key)}
        readOnly
        onFieldChange={() => {}}
        opened={isOpen(openedId)}
        trail={
          removable && (
            <button
              type="button"
              className="os-btn sw-button--small"
              aria-label={`Remove ${label ?? key}`}
              onClick={() => scope.updateField(key, null)}
            >
              ×
            </button>
          )
        }
      />
    </div>
  );
}
