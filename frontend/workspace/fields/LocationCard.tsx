import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { FieldFrame } from "./FieldFrame";
import { type FieldWidgetProps, fieldName, isReadOnly } from "./fieldTypes";

const text = (location: Rec, key: string) => {
  const value = location[key];
  return typeof value === "string" ? value.trim() : typeof value === "number" ? String(value) : "";
};

/** The address lines of a location, empty ones skipped; the country only when it is not "USA". */
export function locationLines(location: Rec): string[] {
  const country = text(location, "location_country");
  return [
    text(location, "location_display_name") || text(location, "location_name"),
    text(location, "location_name_2"),
    text(location, "location_street"),
    text(location, "location_street_2"),
    ["location_city", "location_state", "location_zipcode"]
      .map((key) => text(location, key))
      .filter(Boolean)
      .join(", "),
    country === "USA" ? "" : country,
  ].filter(Boolean);
}

/** `location_fragment`: an address card; an editable one can be removed. */
export function LocationCard(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  if (!isRecord(value)) return null;
  return (
    <FieldFrame section={section}>
      <div className="sw-location">
        <address className="sw-location__lines">
          {locationLines(value).map((line, index) => (
            <div key={`${line}-${index.toString()}`}>{line}</div>
          ))}
        </address>
        {!isReadOnly(props) && (
          <button
            type="button"
            className="sw-clear"
            aria-label={`Remove ${fieldName(section)}`}
            onClick={() => onChange(section.section_key, null)}
          >
            ×
          </button>
        )}
      </div>
    </FieldFrame>
  );
}
