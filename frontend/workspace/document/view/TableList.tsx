import { useEffect, useState } from "react";
import { openUrl } from "../../../foundation/bridge";
import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { useConfig } from "../../config/useConfig";
import { valueAtPath } from "../../records/recordPaths";
import { rowIdentity } from "../../records/rowIdentity";
import { useOpenBox } from "../../windows/useWorkSpace";
import { dateTimeParts, isRunning, listCellText, liveDuration, mapsSearchUrl } from "./cellFormats";
import { type ChangeMark, exactMark, markClass, rowPath } from "./changeMarks";
import { updateList, useDocumentViewScope } from "./documentViewContext";
import { widthStyle } from "./FixedTable";
import { schemaOrderKey } from "./sectionLayout";
import { useIsOpen } from "./useIsOpen";

/** "$path" reads the row; anything else is a literal. */
function rowReference(reference: unknown, row: Rec): unknown {
  if (typeof reference === "string" && reference.startsWith("$")) return valueAtPath(row, reference.slice(1));
  return reference;
}

const present = (value: unknown) => value !== undefined && value !== null && value !== "";

/** The current time, ticking every second while `running`. */
function useNow(running: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!running) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [running]);
  return now;
}

async function openMap(url: string) {
  try {
    await openUrl(url);
  } catch (error) {
    console.error("TableFragment: failed to open Google Maps", error);
    window.open(url, "_blank", "noopener,noreferrer");
  }
}

function Cell({ column, row, now }: { column: Rec; row: Rec; now: number }) {
  const { entityMap } = useConfig();
  const value = typeof column.section_key === "string" ? valueAtPath(row, column.section_key) : undefined;
  switch (column.section_type) {
    case "boolean_dot":
      return value ? <span className="dv-dot" role="img" aria-label="yes" /> : null;
    case "datetime": {
      const parts = dateTimeParts(value);
      return parts ? (
        <span className="dv-datetime">
          <span>{parts.day}</span>
          <span className="dv-datetime__time">{parts.time}</span>
        </span>
      ) : (
        <>—</>
      );
    }
    case "live_duration":
      return <span className="dv-duration">{liveDuration(row, now)}</span>;
    case "google_maps_button": {
      const url = mapsSearchUrl(row);
      return (
        <button
          type="button"
          className="os-btn sw-button--small"
          disabled={!url}
          onClick={() => url && void openMap(url)}
        >
          map
        </button>
      );
    }
    default:
      return <>{listCellText(column.section_type, value, entityMap)}</>;
  }
}

interface RowTableProps {
  schema: Rec;
  rows: Rec[];
  /** Row marks hang under this list key; none for tables inside a card. */
  listKey?: string;
  onRemove?: (row: Rec) => void;
}

/** Rows of records under columns of typed cells; the first cell opens the row's record when the schema says how. */
function RowTable({ schema, rows, listKey, onRemove }: RowTableProps) {
  const { diff } = useDocumentViewScope();
  const openBox = useOpenBox();
  const isOpen = useIsOpen();
  const columns = Array.isArray(schema.section_table_columns)
    ? schema.section_table_columns.filter(isRecord)
    : [];
  const open = isRecord(schema.section_table_open) ? schema.section_table_open : undefined;
  const running = columns.some((column) => column.section_type === "live_duration") && rows.some(isRunning);
  const now = useNow(running);
  if (rows.length === 0) return null;
  return (
    <table className="dv-table dv-list-table">
      <thead>
        <tr>
          {columns.map((column, index) => (
            <th key={schemaOrderKey(index)} style={widthStyle(column)}>
              {String(column.section_label ?? "")}
            </th>
          ))}
          {onRemove && <th aria-label="Remove" />}
        </tr>
      </thead>
      <tbody>
        {rows.map((row, rowIndex) => {
          const id = rowIdentity(row);
          const path = listKey === undefined ? undefined : rowPath(listKey, id);
          const rowMark: ChangeMark | undefined = row._snapshot_removed
            ? "removed"
            : path
              ? exactMark(diff, path)
              : undefined;
          const openEntity = open ? rowReference(open.table_open_entity, row) : undefined;
          const openKey = open ? rowReference(open.table_open_key, row) : undefined;
          const openedId = rowReference(schema.table_is_opened_id, row);
          return (
            <tr
              key={id ?? `#${rowIndex}`}
              className={`dv-row${markClass("dv-row", rowMark)}`}
              data-mark={rowMark}
            >
              {columns.map((column, index) => {
                const cellMark =
                  path && typeof column.section_key === "string"
                    ? exactMark(diff, `${path}.${column.section_key}`)
                    : undefined;
                let content = <Cell column={column} row={row} now={now} />;
                if (index === 0 && present(openEntity) && present(openKey)) {
                  content = (
                    <button
                      type="button"
                      className="dv-open-link"
                      onClick={() => openBox(String(openEntity), String(openKey))}
                    >
                      {content}
                    </button>
                  );
                }
                return (
                  <td
                    key={schemaOrderKey(index)}
                    style={widthStyle(column)}
                    className={`dv-cell${markClass("dv-cell", cellMark)}`}
                    data-mark={cellMark}
                  >
                    {index === 0 && present(openedId) && (
                      <span
                        className={`dv-opened${isOpen(openedId) ? " dv-opened--on" : ""}`}
                        title={isOpen(openedId) ? "open" : undefined}
                      />
                    )}
                    {content}
                  </td>
                );
              })}
              {onRemove && (
                <td>
                  <button
                    type="button"
                    className="os-btn sw-button--small"
                    aria-label="Remove row"
                    onClick={() => onRemove(row)}
                  >
                    ×
                  </button>
                </td>
              )}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

/** A tab list's rows as a table, with a remove button per row when the schema allows it. */
export function TableList({ schema, listKey, rows }: { schema: Rec; listKey: string; rows: Rec[] }) {
  const scope = useDocumentViewScope();
  const removable = schema.section_table_removable === true && !scope.readOnly;
  const remove = (row: Rec) => {
    const id = rowIdentity(row);
    updateList(scope, listKey, (list) =>
      list.filter((entry) => (id === undefined ? entry !== row : rowIdentity(entry) !== id)),
    );
  };
  return <RowTable schema={schema} rows={rows} listKey={listKey} onRemove={removable ? remove : undefined} />;
}

/** A table under a card: the card row's list at the table's `section_list_key`, in the table-list format. */
export function InnerTable({ schema, row }: { schema: Rec; row: Rec }) {
  const list =
    typeof schema.section_list_key === "string" ? valueAtPath(row, schema.section_list_key) : undefined;
  const rows = Array.isArray(list) ? list.filter(isRecord) : [];
  const label = typeof schema.section_label === "string" ? schema.section_label : undefined;
  if (rows.length === 0) return null;
  return (
    <div className="dv-inner-table">
      {label && <span className="sw-field__label">{label}</span>}
      <RowTable schema={schema} rows={rows} />
    </div>
  );
}
