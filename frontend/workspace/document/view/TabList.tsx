import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { withValueAtPath } from "../../records/recordPaths";
import { rowIdentity } from "../../records/rowIdentity";
import { resolveTemplate, templateText } from "../../records/templates";
import { CardView, DragHandle } from "./CardView";
import { exactMark, rowPath } from "./changeMarks";
import { type DocumentViewScope, updateList, useDocumentViewScope } from "./documentViewContext";
import { ItemSelector, ListFetchIdButton, ListPushButton } from "./ListAdders";
import { passesShowIf } from "./showIf";
import { TableList } from "./TableList";
import { useIsOpen } from "./useIsOpen";

/** The rows of a list, the changed one written by `change`: found by identity, else by place. */
function changeRow(
  scope: DocumentViewScope,
  listKey: string,
  row: Rec,
  index: number,
  change: (row: Rec) => Rec,
) {
  const id = rowIdentity(row);
  updateList(scope, listKey, (list) =>
    list.map((entry, place) =>
      (id === undefined ? place === index : rowIdentity(entry) === id) ? change(entry) : entry,
    ),
  );
}

/** Whether this row of the list is the one being dragged away (by identity, else the very row). */
function isDraggedRow(scope: DocumentViewScope, listKey: string, row: Rec): boolean {
  const dragged = scope.dragged;
  if (!dragged || dragged.sourceField !== listKey) return false;
  const id = rowIdentity(row);
  return id === undefined ? dragged.item === row : rowIdentity(dragged.item) === id;
}

function CardList({
  schema,
  listKey,
  rows,
  sectionReadOnly,
}: {
  schema: Rec;
  listKey: string;
  rows: Rec[];
  sectionReadOnly: boolean;
}) {
  const scope = useDocumentViewScope();
  const isOpen = useIsOpen();
  if (rows.length === 0) return <p className="dv-empty">empty</p>;
  return (
    <div className="dv-card-list">
      {rows.map((row, index) => {
        const id = rowIdentity(row);
        const path = rowPath(listKey, id);
        const removed = row.inactive === true;
        const rule = schema.card_draggable;
        const draggable =
          (rule === true || (isRecord(rule) && passesShowIf(rule, row))) &&
          row.temp !== true &&
          !scope.readOnly;
        const lead =
          row.temp === true ? (
            <span className="dv-new">new</span>
          ) : draggable ? (
            <DragHandle
              onPointerDown={(event) =>
                scope.onStartDrag?.(
                  {
                    item: row,
                    origin: scope.record,
                    sourceField: listKey,
                    ghostLines: [
                      templateText(schema.card_ghost_line1, { self: row }),
                      templateText(schema.card_ghost_line2, { self: row }),
                    ],
                  },
                  event,
                )
              }
            />
          ) : undefined;
        const openedId =
          schema.card_is_opened_id === undefined
            ? row._id
            : resolveTemplate(schema.card_is_opened_id, { self: row });
        return (
          <CardView
            key={id ?? `#${index}`}
            schema={schema}
            card={row}
            markPath={path}
            headerMark={row._snapshot_removed ? "removed" : exactMark(scope.diff, path)}
            readOnly={scope.readOnly || sectionReadOnly}
            onFieldChange={(key, value) =>
              changeRow(scope, listKey, row, index, (entry) => withValueAtPath(entry, key, value))
            }
            opened={isOpen(openedId)}
            lead={lead}
            hideBody={removed}
            dragging={isDraggedRow(scope, listKey, row)}
            trail={
              !scope.readOnly &&
              schema.card_hide_remove !== true && (
                <button
                  type="button"
                  className="os-btn sw-button--small"
                  aria-label={removed ? "Restore row" : "Remove row"}
                  onClick={() =>
                    changeRow(scope, listKey, row, index, (entry) => ({ ...entry, inactive: !removed }))
                  }
                >
                  {removed ? "+" : "×"}
                </button>
              )
            }
          />
        );
      })}
    </div>
  );
}

/** `tab_fragment`: a list of sub-records under its tab, with its adders, as cards and/or a table. */
export function TabList({ section }: { section: Rec }) {
  const scope = useDocumentViewScope();
  const listKey = typeof section.section_list_key === "string" ? section.section_list_key : "";
  const value = scope.record[listKey];
  const rows = Array.isArray(value) ? value.filter(isRecord) : [];
  const {
    section_item_select: itemSelect,
    section_list_fetch_id: fetchId,
    section_list_push: push,
  } = section;
  const cardSchema = isRecord(section.section_card_schema) ? section.section_card_schema : undefined;
  const tableSchema = isRecord(section.section_table_schema) ? section.section_table_schema : undefined;
  return (
    <div className="dv-tab-list" data-list-key={listKey}>
      {!scope.readOnly && (isRecord(itemSelect) || isRecord(fetchId) || isRecord(push)) && (
        <div className="dv-adders">
          {isRecord(itemSelect) && <ItemSelector config={itemSelect} listKey={listKey} />}
          {isRecord(fetchId) && <ListFetchIdButton config={fetchId} />}
          {isRecord(push) && <ListPushButton config={push} listKey={listKey} />}
        </div>
      )}
      {cardSchema && (
        <CardList
          schema={cardSchema}
          listKey={listKey}
          rows={rows}
          sectionReadOnly={section.section_readonly === true}
        />
      )}
      {tableSchema && <TableList schema={tableSchema} listKey={listKey} rows={rows} />}
    </div>
  );
}
