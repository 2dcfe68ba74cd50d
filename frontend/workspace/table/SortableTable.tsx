import { isValidElement, type ReactNode, useMemo, useState } from "react";
import { isRecord } from "../../foundation/jsonRecord";
import { Tooltip } from "../../foundation/Tooltip";
import { valueAtPath } from "../records/recordPaths";
import { nextSort, type SortState, sortRows } from "./sortRows";
import { LockIcon } from "./tableIcons";
import "./sortableTable.css";

export interface TableColumn<Row> {
  /** Dotted path of the row's value. */
  key: string;
  label?: ReactNode;
  width?: number | string;
  align?: "right" | "center";
  sortable?: boolean;
  type?: "icon_lock";
  render?: (value: unknown, row: Row) => ReactNode;
  /** Shown as a full-width line under the row instead of as a column. */
  fullSpan?: boolean;
  /** For values that are records: the field of the record (a dotted path) shown and sorted by. */
  display_key?: string;
  /** The value is an element the rows carry ready-made (a link, a mark): shown as it is, never sorted as text. */
  is_element?: boolean;
}

export interface SortableTableProps<Row> {
  columns: TableColumn<Row>[];
  rows: readonly Row[];
  rowKey?: string;
  onRowClick?: (row: Row) => void;
  initialSort?: SortState | null;
  hideHeader?: boolean;
  lockedDocs?: Record<string, unknown>;
}

const isEmpty = (value: unknown) => value === null || value === undefined || value === "";

/** What a column shows of a row, before `render`: the value at its key, or its record's `display_key` field. */
function shownValue<Row>(column: TableColumn<Row>, row: Row): unknown {
  const value = valueAtPath(row, column.key);
  return column.display_key && isRecord(value) ? valueAtPath(value, column.display_key) : value;
}

/** A value as a cell or line shows it: an element as it is, else as text; nothing when empty. */
function plainContent<Row>(column: TableColumn<Row>, value: unknown): ReactNode {
  if (column.is_element && isValidElement(value)) return value;
  return isEmpty(value) || isRecord(value) ? null : String(value);
}

/** A table sorted by pressing its headers; reports and administration pages share it. */
export function SortableTable<Row extends object>({
  columns,
  rows,
  rowKey = "id",
  onRowClick,
  initialSort = null,
  hideHeader = false,
  lockedDocs = {},
}: SortableTableProps<Row>) {
  const [sort, setSort] = useState<SortState | null>(initialSort);
  // A column sorts by what it shows; an element column has no text to sort by.
  const sorted = useMemo(() => {
    const byKey = new Map(columns.map((column) => [column.key, column]));
    return sortRows(rows, sort, (row, key) => {
      const column = byKey.get(key);
      if (!column) return valueAtPath(row, key);
      return column.is_element ? undefined : shownValue(column, row);
    });
  }, [rows, sort, columns]);
  const plain = columns.filter((column) => !column.fullSpan);
  const spans = columns.filter((column) => column.fullSpan);

  const cell = (column: TableColumn<Row>, row: Row): ReactNode => {
    const value = shownValue(column, row);
    if (column.type === "icon_lock") {
      const id = (row as Record<string, unknown>)._id;
      return id != null && String(id) in lockedDocs ? <LockIcon /> : null;
    }
    if (column.render) return column.render(value, row);
    if (isRecord(value) && typeof value.tag_color === "string") {
      return <span className={`os-tag os-tag--${value.tag_color}`}>{String(value.label ?? "")}</span>;
    }
    return plainContent(column, value);
  };

  if (rows.length === 0) return <p className="os-table__empty">empty</p>;
  return (
    <table className="os-table">
      {!hideHeader && (
        <thead>
          <tr>
            {plain.map((column) => {
              const current = sort?.key === column.key ? sort.dir : null;
              const style = { width: column.width, textAlign: column.align };
              if (!column.sortable) {
                return (
                  <th key={column.key} style={style}>
                    {column.label}
                  </th>
                );
              }
              return (
                <th key={column.key} style={style} aria-sort={current ? `${current}ending` : "none"}>
                  <Tooltip content="Sort">
                    <button
                      type="button"
                      className="os-table__sort"
                      onClick={() => setSort(nextSort(sort, column.key))}
                    >
                      {column.label}
                      {current && <span aria-hidden="true">{current === "asc" ? " ▲" : " ▼"}</span>}
                    </button>
                  </Tooltip>
                </th>
              );
            })}
          </tr>
        </thead>
      )}
      <tbody>
        {sorted.map((row, index) => {
          const key = String(valueAtPath(row, rowKey) ?? index);
          const cells = plain.map((column) => cell(column, row));
          const lines = spans.flatMap((column) => {
            const value = shownValue(column, row);
            if (isEmpty(value)) return [];
            const content = column.render ? column.render(value, row) : plainContent(column, value);
            return content === null ? [] : [{ key: column.key, content }];
          });
          const onlyLines = lines.length > 0 && cells.every((content) => content === null);
          const press = onRowClick ? () => onRowClick(row) : undefined;
          const rowClass = `os-table__row${press ? " os-table__row--pressable" : ""}`;
          return [
            !onlyLines && (
              <tr key={key} className={rowClass} onClick={press}>
                {plain.map((column, n) => (
                  <td key={column.key} style={{ textAlign: column.align }}>
                    {cells[n]}
                  </td>
                ))}
              </tr>
            ),
            lines.length > 0 && (
              <tr key={`${key}:span`} className={`${rowClass} os-table__span`} onClick={press}>
                <td colSpan={plain.length || 1}>
                  {lines.map((line) => (
                    <span key={line.key} className="os-table__span-part">
                      {line.content}
                    </span>
                  ))}
                </td>
              </tr>
            ),
          ];
        })}
      </tbody>
    </table>
  );
}
