import { FieldWidget, isFieldType } from "../fields/FieldWidget";
import type { FieldSection } from "../fields/fieldTypes";
import { isRecord, type Rec } from "../records";

export interface SchemaFieldsProps {
  schema: Rec;
  record: Rec;
  readOnly: boolean;
  onChange: (key: string, value: unknown) => void;
}

const isFieldSection = (section: unknown): section is FieldSection =>
  isRecord(section) && typeof section.section_key === "string" && isFieldType(section.section_type);

/**
 * The schema's top-level field sections, each with its widget, in schema order. Until the
 * document view lays a record out (tabs, cards, lists, visibility rules), this lets the
 * record's fields be edited with their own widgets beside the JSON text.
 */
export function SchemaFields({ schema, record, readOnly, onChange }: SchemaFieldsProps) {
  const sections = Array.isArray(schema.sections) ? schema.sections.filter(isFieldSection) : [];
  if (sections.length === 0) return null;
  return (
    <section className="os-json__fields" aria-label="Fields">
      {sections.map((section, index) => (
        <FieldWidget
          key={`${section.section_key}-${index.toString()}`}
          section={section}
          value={record[section.section_key]}
          onChange={onChange}
          record={record}
          readOnly={readOnly}
        />
      ))}
    </section>
  );
}
