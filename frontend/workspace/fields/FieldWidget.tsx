import type { ComponentType } from "react";
import { BreadcrumbsField } from "./BreadcrumbsField";
import { DateField } from "./DateField";
import { DatesListField } from "./DatesListField";
import type { FieldWidgetProps } from "./fieldTypes";
import { ImagesField } from "./ImagesField";
import { LocationCard } from "./LocationCard";
import { NumberField } from "./NumberField";
import { RecordPicker } from "./RecordPicker";
import { SelectField } from "./SelectField";
import { TextField } from "./TextField";
import { ToggleField } from "./ToggleField";
import { UrlField } from "./UrlField";
import "./fields.css";

const widgets: Record<string, ComponentType<FieldWidgetProps>> = {
  text_fragment: TextField,
  textarea_fragment: TextField,
  url_fragment: UrlField,
  select_fragment: SelectField,
  number_fragment: NumberField,
  money_fragment: NumberField,
  date_fragment: DateField,
  dates_array_fragment: DatesListField,
  toggle_fragment: ToggleField,
  autocomplete_fragment: RecordPicker,
  image_fragment: ImagesField,
  breadcrumbs_fragment: BreadcrumbsField,
  location_fragment: LocationCard,
};

/** Whether a section type is shown by a field widget. */
export function isFieldType(type: unknown): boolean {
  return typeof type === "string" && Object.hasOwn(widgets, type);
}

/** The field widget of the section's type; nothing for a type that has none. */
export function FieldWidget(props: FieldWidgetProps) {
  const type = props.section.section_type;
  const Widget = typeof type === "string" && Object.hasOwn(widgets, type) ? widgets[type] : undefined;
  return Widget ? <Widget {...props} /> : null;
}
