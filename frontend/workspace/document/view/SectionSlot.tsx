import type { Rec } from "../../../foundation/jsonRecord";
import { FieldWidget, isFieldType } from "../../fields/FieldWidget";
import type { FieldSection } from "../../fields/fieldTypes";
import { valueAtPath } from "../../records/recordPaths";
import { markClass, markForKey } from "./changeMarks";
import { useDocumentViewScope, writeField } from "./documentViewContext";
import { EmbeddedCard } from "./EmbeddedCard";
import { FixedTable } from "./FixedTable";
import { sectionColumns } from "./sectionLayout";
import { TabBar } from "./TabBar";
import { TabList } from "./TabList";

/** Fragments that carry their own marks inside, so their slot carries none. */
const MARKED_INSIDE = new Set(["card_fragment", "section_tabs", "tab_fragment"]);

function SectionContent({ section }: { section: Rec }) {
  const scope = useDocumentViewScope();
  const type = section.section_type;
  const key = typeof section.section_key === "string" ? section.section_key : "";
  if (isFieldType(type)) {
    return (
      <FieldWidget
        section={{ ...section, section_key: key } as FieldSection}
        value={valueAtPath(scope.record, key)}
        onChange={(fieldKey, value) => writeField(scope, fieldKey, value)}
        record={scope.record}
        readOnly={scope.readOnly}
      />
    );
  }
  switch (type) {
    case "table_fragment":
      return <FixedTable section={section} />;
    case "card_fragment":
      return <EmbeddedCard section={section} />;
    case "section_tabs":
      return <TabBar section={section} />;
    case "tab_fragment":
      return <TabList section={section} />;
    default:
      return <div className="dv-break" />;
  }
}

/** One section in the grid: its columns, its change mark and its fragment. */
export function SectionSlot({ section, columns }: { section: Rec; columns: number }) {
  const { diff } = useDocumentViewScope();
  const type = String(section.section_type);
  const key = typeof section.section_key === "string" ? section.section_key : "";
  const mark = MARKED_INSIDE.has(type) || !key ? undefined : markForKey(diff, key);
  return (
    <div
      className={`dv-slot${markClass("dv-slot", mark)}`}
      style={{ gridColumn: `span ${sectionColumns(section, columns)}` }}
      data-section-type={type}
      data-mark={mark}
    >
      <SectionContent section={section} />
    </div>
  );
}
