import { useId } from "react";
import { openUrl } from "../../foundation/bridge";
import { FieldFrame, FieldValue } from "./FieldFrame";
import { type FieldWidgetProps, fieldName, isReadOnly, valueText } from "./fieldTypes";

/** The address to open: trimmed, with "https://" in front unless it already names http or https. */
export function browserAddress(value: string): string {
  const trimmed = value.trim();
  return /^https?:\/\//i.test(trimmed) ? trimmed : `https://${trimmed}`;
}

async function openInBrowser(value: string) {
  try {
    await openUrl(browserAddress(value));
  } catch (error) {
    console.error("UrlFragment: failed to open URL", error);
  }
}

/** A web address with an "Open in browser" button while it is not empty. */
export function UrlField(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  const id = useId();
  const text = valueText(value);
  const readOnly = isReadOnly(props);
  return (
    <FieldFrame section={section} labelFor={id}>
      <div className="sw-row">
        {readOnly ? (
          <FieldValue text={text} />
        ) : (
          <input
            id={id}
            className="sw-input"
            type="text"
            placeholder="https://"
            aria-label={fieldName(section)}
            value={text}
            onChange={(event) => onChange(section.section_key, event.target.value)}
          />
        )}
        {text.trim() !== "" && (
          <button type="button" className="os-btn sw-button" onClick={() => void openInBrowser(text)}>
            Open in browser
          </button>
        )}
      </div>
    </FieldFrame>
  );
}
