import { FieldValue } from "./FieldFrame";
import { type FieldWidgetProps, fieldName, isReadOnly, sectionText } from "./fieldTypes";

export const isOn = (value: unknown) => value === true || value === "true";

/** `toggle_fragment`: on for true or "true"; a press stores the opposite boolean. */
export function ToggleField(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  const on = isOn(value);
  const label = sectionText(section, "section_label");
  return (
    <div className="sw-field" data-field-key={section.section_key} data-field-type="toggle_fragment">
      {isReadOnly(props) ? (
        <>
          {label && <span className="sw-field__label">{label}</span>}
          <FieldValue text={on ? "Yes" : "No"} />
        </>
      ) : (
        <label className="sw-toggle">
          <input
            type="checkbox"
            role="switch"
            aria-checked={on}
            aria-label={fieldName(section)}
            checked={on}
            onChange={() => onChange(section.section_key, !on)}
          />
          <span className="sw-toggle__track" aria-hidden="true" />
          {label && <span className="sw-toggle__label">{label}</span>}
        </label>
      )}
    </div>
  );
}
