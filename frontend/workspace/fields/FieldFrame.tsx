import type { ReactNode } from "react";
import { type FieldSection, sectionText } from "./fieldTypes";

/** A field's frame: its label (when set) with an optional button beside it, then the widget. */
export function FieldFrame({
  section,
  labelFor,
  aside,
  children,
}: {
  section: FieldSection;
  labelFor?: string;
  aside?: ReactNode;
  children: ReactNode;
}) {
  const label = sectionText(section, "section_label");
  return (
    <div
      className="sw-field"
      data-field-key={section.section_key}
      data-field-type={String(section.section_type ?? "")}
    >
      {(label || aside) && (
        <div className="sw-field__head">
          {label && (
            <label className="sw-field__label" htmlFor={labelFor}>
              {label}
            </label>
          )}
          {aside}
        </div>
      )}
      {children}
    </div>
  );
}

/** A read-only value as text; "—" when there is none. */
export function FieldValue({ text }: { text: string | undefined }) {
  return <div className="sw-field__value">{text === undefined || text === "" ? "—" : text}</div>;
}
