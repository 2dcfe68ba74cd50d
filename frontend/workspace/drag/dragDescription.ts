import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";

/** What a drag carries: the argument of `startDrag`. */
export interface DragDescription {
  /** The dragged row, the file record, or the whole document. */
  lotRow: Rec;
  /** The document dragged from. */
  originDoc?: Rec;
  sourceEntity: string;
  sourceField: string;
  sourceDocumentId?: string;
  ghostLine1?: string;
  ghostLine2?: string;
  /** `lot` (a row or document, dropped by the drop rules) or `file` (moved to the target). */
  dragType?: "lot" | "file";
}

/** The two lines of the drag label. */
export function ghostLines(description: DragDescription): [string, string] {
  const item = description.lotRow.lot_item;
  const itemRecord = isRecord(item) ? item : {};
  const entity = typeof itemRecord.entity === "string" ? itemRecord.entity.toUpperCase() : undefined;
  const first = firstText(description.ghostLine1, itemRecord.item_memo, entity) ?? "ITEM";
  const available = description.lotRow.lot_available_units;
  const second =
    firstText(description.ghostLine2) ??
    `available: ${available === undefined || available === null ? "—" : String(available)}`;
  return [first, second];
}

const idText = (value: unknown): string | undefined =>
  typeof value === "string" || typeof value === "number" ? String(value) : undefined;

/**
 * A row of a document's list (a card of a card list), dragged from that list; or the whole
 * document, dragged from one of its fields (an empty card slot), with the document as row.
 */
export function listRowDrag(input: {
  row: Rec;
  document: Rec;
  entity: string;
  listKey: string;
  ghostLine1?: string;
  ghostLine2?: string;
}): DragDescription {
  return {
    lotRow: input.row,
    originDoc: input.document,
    sourceEntity: input.entity,
    sourceField: input.listKey,
    sourceDocumentId: idText(input.document._id),
    ghostLine1: input.ghostLine1,
    ghostLine2: input.ghostLine2,
  };
}

/**
 * Drop rules name the field a drag comes from; a row of the lookup list is the record
 * itself, so its rules sit under the record's id key.
 */
export const LOOKUP_ROW_FIELD = "_id";

/** A row of the lookup list: the listed record, dragged as a whole. */
export function lookupRowDrag(entity: string, row: Rec): DragDescription {
  return {
    lotRow: row,
    originDoc: row,
    sourceEntity: entity,
    sourceField: LOOKUP_ROW_FIELD,
    sourceDocumentId: idText(row._id),
    ghostLine1: firstText(row.document_title, row.document_number) ?? entity.toUpperCase(),
    ghostLine2: firstText(row.document_number) ?? entity,
  };
}

/** A file of a record's files panel, moved to the document it is dropped on. */
export function fileDrag(file: Rec): DragDescription {
  return {
    dragType: "file",
    lotRow: file,
    sourceEntity: "file",
    sourceField: "file_document_id",
    sourceDocumentId: idText(file.file_document_id),
    ghostLine1: firstText(file.file_name) ?? "file",
    ghostLine2: String(file.file_upload_status ?? ""),
  };
}
