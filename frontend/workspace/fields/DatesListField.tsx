import { useConfig } from "../config/useConfig";
import { DatePicker } from "./DatePicker";
import { relativeDay, timeOfDay, toInstant } from "./displayFormats";
import { FieldFrame, FieldValue } from "./FieldFrame";
import { type FieldWidgetProps, fieldName, isReadOnly } from "./fieldTypes";

const SAME_ENTRY_MS = 60_000;

/** The list with the instant appended, unless an entry lies within a minute of it. */
export function withDateAdded(list: unknown[], added: string): unknown[] {
  const time = toInstant(added)?.getTime();
  if (time === undefined) return list;
  const near = list.some((entry) => {
    const other = toInstant(entry)?.getTime();
    return other !== undefined && Math.abs(other - time) < SAME_ENTRY_MS;
  });
  return near ? list : [...list, added];
}

/**
 * `dates_array_fragment`: a list of dates (with time when `section_with_time`), each
 * removable, with an adder: a picked day, or with time a day and time confirmed with "Add",
 * is one entry.
 */
export function DatesListField(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  const { defaultTZ } = useConfig();
  const list = Array.isArray(value) ? value : [];
  const withTime = section.section_with_time === true;
  const readOnly = isReadOnly(props);
  if (readOnly && list.length === 0)
    return (
      <FieldFrame section={section}>
        <FieldValue text="" />
      </FieldFrame>
    );
  return (
    <FieldFrame section={section}>
      {list.length > 0 && (
        <table className="sw-dates" aria-label={fieldName(section)}>
          <tbody>
            {list.map((entry, index) => (
              <tr key={`${String(entry)}-${index.toString()}`}>
                <td>{relativeDay(entry)}</td>
                {withTime && <td>{timeOfDay(entry)}</td>}
                {!readOnly && (
                  <td>
                    <button
                      type="button"
                      className="sw-clear"
                      aria-label={`Remove ${relativeDay(entry)}`}
                      onClick={() => onChange(section.section_key, list.toSpliced(index, 1))}
                    >
                      ×
                    </button>
                  </td>
                )}
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {!readOnly && (
        <DatePicker
          name={`Add to ${fieldName(section)}`}
          value={null}
          placeholder="Select a time to add"
          withTime={withTime}
          confirmLabel="Add"
          defaultZone={defaultTZ}
          layout={section.section_layout}
          onChange={(added) => {
            const next = added ? withDateAdded(list, added) : list;
            if (next !== list) onChange(section.section_key, next);
          }}
        />
      )}
    </FieldFrame>
  );
}
