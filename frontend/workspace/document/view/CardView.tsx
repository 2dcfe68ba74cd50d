import type { ReactNode } from "react";
import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { CardCell } from "./CardCell";
import { type ChangeMark, exactMark } from "./changeMarks";
import { useDocumentViewScope } from "./documentViewContext";
import { HeaderItems } from "./HeaderItems";
import { schemaOrderKey } from "./sectionLayout";
import { InnerTable } from "./TableList";

export interface CardViewProps {
  schema: Rec;
  card: Rec;
  /** The path its marks hang under: the field key of an embedded card, the row path of a list card. */
  markPath: string;
  headerMark?: ChangeMark;
  /** Cells are shown, not edited. */
  readOnly: boolean;
  onFieldChange: (key: string, value: unknown) => void;
  opened: boolean;
  /** Before the header items: a drag handle or the "new" mark. */
  lead?: ReactNode;
  /** After the header items: the remove (or restore) button. */
  trail?: ReactNode;
  /** A removed row shows only its header. */
  hideBody?: boolean;
  /** The card is being dragged to another box. */
  dragging?: boolean;
}

/** A record as a card: header items left and right, then its fields in 4 columns (2 when narrow) and inner tables. */
export function CardView(props: CardViewProps) {
  const {
    schema,
    card,
    markPath,
    headerMark,
    readOnly,
    onFieldChange,
    opened,
    lead,
    trail,
    hideBody = false,
    dragging = false,
  } = props;
  const { diff } = useDocumentViewScope();
  const cells = Array.isArray(schema.card_sections) ? schema.card_sections.filter(isRecord) : [];
  const innerTables = Array.isArray(schema.list_inner_tables)
    ? schema.list_inner_tables.filter(isRecord)
    : [];
  const headerClass = headerMark === "removed" ? " dv-card--removed" : headerMark ? " dv-card--added" : "";
  return (
    <div
      className={`dv-card${headerClass}${opened ? " dv-card--opened" : ""}${hideBody ? " dv-card--inactive" : ""}${dragging ? " dv-card--dragging" : ""}`}
      data-mark={headerMark}
      data-opened={opened || undefined}
      data-dragging={dragging || undefined}
    >
      <div className="dv-card__head">
        {lead}
        <HeaderItems items={schema.card_header_left} card={card} markPath={markPath} />
        <span className="dv-card__spacer" />
        <HeaderItems items={schema.card_header_right} card={card} markPath={markPath} />
        {trail}
      </div>
      {!hideBody && cells.length > 0 && (
        <div className="dv-card__body">
          {cells.map((cell, index) => (
            <CardCell
              key={schemaOrderKey(index)}
              section={cell}
              row={card}
              readOnly={readOnly}
              onChange={onFieldChange}
              mark={
                typeof cell.section_key === "string"
                  ? exactMark(diff, `${markPath}.${cell.section_key}`)
                  : undefined
              }
            />
          ))}
        </div>
      )}
      {!hideBody &&
        innerTables.map((table, index) => (
          <InnerTable key={schemaOrderKey(index)} schema={table} row={card} />
        ))}
    </div>
  );
}

/** The handle that starts dragging a card's record (or the document, from an empty card). */
export function DragHandle({
  onPointerDown,
}: {
  onPointerDown: (event: React.PointerEvent<HTMLElement>) => void;
}) {
  return (
    <button type="button" className="dv-handle" aria-label="Drag" onPointerDown={onPointerDown}>
      ⠿
    </button>
  );
}
