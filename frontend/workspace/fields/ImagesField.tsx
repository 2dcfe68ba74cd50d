import { FieldFrame } from "./FieldFrame";
import { type FieldWidgetProps, sectionText } from "./fieldTypes";

/** `image_fragment`: one image per address in the value, described by the label and its position. */
export function ImagesField({ section, value }: FieldWidgetProps) {
  const addresses = Array.isArray(value)
    ? value.filter((entry) => typeof entry === "string" && entry !== "")
    : [];
  if (addresses.length === 0) return null;
  const label = sectionText(section, "section_label") ?? "Image";
  return (
    <FieldFrame section={section}>
      <div className="sw-images">
        {addresses.map((address, index) => (
          <img
            key={`${address}-${index.toString()}`}
            className="sw-images__item"
            src={address}
            alt={`${label} ${index + 1}`}
          />
        ))}
      </div>
    </FieldFrame>
  );
}
