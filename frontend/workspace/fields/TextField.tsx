import { useId } from "react";
import { FieldFrame, FieldValue } from "./FieldFrame";
import { type FieldWidgetProps, fieldName, isReadOnly, sectionNumber, valueText } from "./fieldTypes";

/** One-line text (`text_fragment`), or several lines (`textarea_fragment`, `section_rows` rows, 4 by default). */
export function TextField(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  const id = useId();
  const multiline = section.section_type === "textarea_fragment";
  if (isReadOnly(props))
    return (
      <FieldFrame section={section}>
        <FieldValue text={valueText(value)} />
      </FieldFrame>
    );
  const common = {
    id,
    className: "sw-input",
    "aria-label": fieldName(section),
    value: valueText(value),
  };
  return (
    <FieldFrame section={section} labelFor={id}>
      {multiline ? (
        <textarea
          {...common}
          rows={sectionNumber(section, "section_rows") ?? 4}
          onChange={(event) => onChange(section.section_key, event.target.value)}
        />
      ) : (
        <input
          {...common}
          type="text"
          onChange={(event) => onChange(section.section_key, event.target.value)}
        />
      )}
    </FieldFrame>
  );
}
