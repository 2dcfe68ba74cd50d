import { type FieldWidgetProps, isReadOnly, sectionText } from "./fieldTypes";

/** `section_helper_button`: a button beside the label that stores a fixed value under a key. */
export function HelperButton(props: FieldWidgetProps) {
  const { section, onChange } = props;
  const key = sectionText(section, "section_button_key");
  if (section.section_helper_button !== true || !key || isReadOnly(props)) return null;
  return (
    <button
      type="button"
      className="os-btn sw-button sw-button--small"
      onClick={() => onChange(key, section.section_button_vale)}
    >
      {sectionText(section, "section_button_label") ?? ""}
    </button>
  );
}
