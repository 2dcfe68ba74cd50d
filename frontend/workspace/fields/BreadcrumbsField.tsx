import { Fragment } from "react";
import { isRecord } from "../../foundation/jsonRecord";
import { FieldFrame, FieldValue } from "./FieldFrame";
import type { FieldWidgetProps } from "./fieldTypes";
import { HelperButton } from "./HelperButton";

function crumbText(entry: unknown): string {
  if (!isRecord(entry)) return "—";
  for (const key of ["zone_title", "document_number"]) {
    const value = entry[key];
    if ((typeof value === "string" && value !== "") || typeof value === "number") return String(value);
  }
  return "—";
}

/** `breadcrumbs_fragment`: the records of the value in order, joined by arrows. */
export function BreadcrumbsField(props: FieldWidgetProps) {
  const { section, value } = props;
  const list = Array.isArray(value) ? value : [];
  return (
    <FieldFrame section={section} aside={<HelperButton {...props} />}>
      {list.length === 0 ? (
        <FieldValue text="" />
      ) : (
        <div className="sw-crumbs">
          {list.map((entry, index) => (
            <Fragment key={`${crumbText(entry)}-${index.toString()}`}>
              {index > 0 && (
                <span className="sw-crumbs__arrow" aria-hidden="true">
                  →
                </span>
              )}
              <span className="sw-crumbs__item">{crumbText(entry)}</span>
            </Fragment>
          ))}
        </div>
      )}
    </FieldFrame>
  );
}
