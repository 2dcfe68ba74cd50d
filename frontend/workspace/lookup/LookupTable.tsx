import type { ReactNode } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { lookupRowDrag } from "../drag/dragDescription";
import { useDragSource } from "../drag/useDragSource";
import {
  groupedNumber,
  isOverdue,
  isSoon,
  relativeDay,
  shortDate,
  timeOfDay,
  toNumber,
} from "../fields/displayFormats";
import { ClockIcon, FlagIcon, LockIcon } from "../table/tableIcons";
import { useOpenSet, useWorkSpaceActions } from "../windows/useWorkSpace";
import {
  columnValue,
  ICON_TYPES,
  isFlagged,
  type LookupColumnDef,
  narrowNextContact,
  readColumn,
  visibleColumns,
} from "./lookupColumns";

const EMPTY = "—";
const DEFAULT_TEXT_WIDTH = 200;

function nextContactTone(value: unknown): "overdue" | "soon" | "none" {
  if (isOverdue(value)) return "overdue";
  return isSoon(value) ? "soon" : "none";
}

/** What one cell shows; `null` for a blank icon cell. */
function cellContent(
  hit: Rec,
  column: LookupColumnDef,
  live: { lockedDocs: Record<string, unknown>; flaggedDocs: Record<string, true> },
  narrow: boolean,
): ReactNode {
  const id = String(hit._id);
  if (column.type === "icon_lock") return id in live.lockedDocs ? <LockIcon /> : null;
  if (column.type === "icon_flag") return isFlagged(hit, column, live.flaggedDocs) ? <FlagIcon /> : null;
  const value = columnValue(hit, column);
  const empty = value === null || value === undefined || value === "";
  if (column.type === "next_contact" && narrow)
    return empty ? null : <ClockIcon tone={nextContactTone(value)} />;
  if (empty) return EMPTY;
  switch (column.type) {
    case "date":
    case "date_short":
      return shortDate(value) || EMPTY;
    case "number":
    case "money": {
      const number = toNumber(value);
      if (number === undefined) return String(value);
      return column.fractionDigits === undefined
        ? number.toLocaleString("en-US")
        : groupedNumber(number, column.fractionDigits);
    }
    case "status_tag": {
      const text = String(value);
      return <span className={`os-tag os-tag--${column.tagColors[text] ?? "gray"}`}>{text}</span>;
    }
    case "next_contact": {
      const tone = nextContactTone(value);
      return (
        <span
          className={`os-tag os-tag--${tone === "overdue" ? "red" : tone === "soon" ? "yellow" : "gray"}`}
        >
          {`${relativeDay(value)} ${timeOfDay(value)}`}
        </span>
      );
    }
    default:
      return typeof value === "object" ? JSON.stringify(value) : String(value);
  }
}

function columnStyle(column: LookupColumnDef, narrow: boolean) {
  if (ICON_TYPES.has(column.type) || (column.type === "next_contact" && narrow)) return { width: 22 };
  if (column.type === "next_contact") return { width: 120 };
  return { width: column.width };
}

/** The current page as a table: columns by the list's width, live lock and flag marks, open rows shaded. */
export function LookupTable({ width }: { width: number | null }) {
  const { tableColumns, hitDocs, lockedDocs, flaggedDocs, lookupDoc } = useConfig();
  const { cascadeOpen } = useWorkSpaceActions();
  const open = useOpenSet();
  const dragSource = useDragSource();
  const entity = lookupDoc.lookup_entity || "generic";
  const columns = visibleColumns(tableColumns.map(readColumn), width);
  const narrow = narrowNextContact(width);
  const live = { lockedDocs, flaggedDocs };
  return (
    <table className="lc">
      <thead>
        <tr>
          {columns.map((column) => (
            <th key={column.key} style={columnStyle(column, narrow)} className="lc__head">
              {ICON_TYPES.has(column.type) ? "" : column.label}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {hitDocs.map((hit) => {
          const id = String(hit._id);
          return (
            <tr
              key={id}
              data-row-id={id}
              className={`lc__row${open.has(id) ? " lc--open" : ""}`}
              onClick={() => cascadeOpen(entity, id)}
              {...dragSource(() => lookupRowDrag(entity, hit), { threshold: 6 })}
            >
              {columns.map((column) => (
                <td
                  key={column.key}
                  className={`lc__cell${ICON_TYPES.has(column.type) ? " lc__cell--icon" : ""}`}
                  data-column={column.key}
                >
                  <span className="lc__text" style={{ maxWidth: column.width ?? DEFAULT_TEXT_WIDTH }}>
                    {cellContent(hit, column, live, narrow)}
                  </span>
                </td>
              ))}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
