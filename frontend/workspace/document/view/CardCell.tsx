import type { Rec } from "../../../foundation/jsonRecord";
import { FieldWidget } from "../../fields/FieldWidget";
import type { FieldSection } from "../../fields/fieldTypes";
import { valueAtPath } from "../../records/recordPaths";
import { cardCellText, computedCell } from "./cellFormats";
import { type ChangeMark, markClass } from "./changeMarks";

/** Card cell types edited with their field widget; any other type shows its value as text. */
const EDITABLE_TYPES = new Set([
  "text_fragment",
  "textarea_fragment",
  "select_fragment",
  "number_fragment",
  "money_fragment",
  "date_fragment",
  "toggle_fragment",
  "autocomplete_fragment",
]);

/** Columns a card cell takes out of 4: 4 or more the full width, 3 and 2 that many, else 1. */
export function cardCellSpan(section: Rec): 1 | 2 | 3 | 4 {
  const span = typeof section.section_span === "number" ? section.section_span : 1;
  if (span >= 4) return 4;
  if (span === 3 || span === 2) return span;
  return 1;
}

function CellText({ label, text, computed = false }: { label: string; text: string; computed?: boolean }) {
  return (
    <div className="sw-field">
      {label && <span className="sw-field__label">{label}</span>}
      <div className={computed ? "dv-computed" : "sw-field__value"}>{text}</div>
    </div>
  );
}

export interface CardCellProps {
  section: Rec;
  row: Rec;
  /** Every cell of the card is shown, not edited. */
  readOnly: boolean;
  onChange: (key: string, value: unknown) => void;
  mark?: ChangeMark;
}

/** One field of a card: its value as text when read-only, a computed amount, or its widget. */
export function CardCell({ section, row, readOnly, onChange, mark }: CardCellProps) {
  const key = typeof section.section_key === "string" ? section.section_key : "";
  const label = typeof section.section_label === "string" ? section.section_label : "";
  const type = section.section_type;
  let content: React.ReactNode;
  if (readOnly || section.section_readonly === true)
    content = <CellText label={label} text={cardCellText(section, row)} />;
  else if (type === "compute")
    content = <CellText label={label} text={computedCell(section, row)} computed />;
  else if (typeof type === "string" && EDITABLE_TYPES.has(type)) {
    content = (
      <FieldWidget
        section={{ ...section, section_key: key } as FieldSection}
        value={valueAtPath(row, key)}
        onChange={onChange}
        record={row}
        readOnly={false}
      />
    );
  } else content = <CellText label={label} text={cardCellText({ section_key: key }, row)} />;
  return (
    <div
      className={`dv-card-cell dv-span-${cardCellSpan(section)}${markClass("dv-card-cell", mark)}`}
      data-mark={mark}
    >
      {content}
    </div>
  );
}
