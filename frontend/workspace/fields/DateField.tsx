import { useConfig } from "../config/useConfig";
import { DatePicker } from "./DatePicker";
import { longDate } from "./displayFormats";
import { FieldFrame, FieldValue } from "./FieldFrame";
import { type FieldWidgetProps, fieldName, isReadOnly } from "./fieldTypes";

/** `date_fragment`: a date, with time and zone when `section_with_time`. */
export function DateField(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  const { defaultTZ } = useConfig();
  return (
    <FieldFrame section={section}>
      {isReadOnly(props) ? (
        <FieldValue text={longDate(value)} />
      ) : (
        <DatePicker
          name={fieldName(section)}
          value={value}
          onChange={(next) => onChange(section.section_key, next)}
          withTime={section.section_with_time === true}
          defaultZone={defaultTZ}
          layout={section.section_layout}
        />
      )}
    </FieldFrame>
  );
}
