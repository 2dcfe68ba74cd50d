import type { CSSProperties } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";

export interface ShopTableProps {
  widths?: Array<string | number>;
  rows: Rec[];
  noTopBorder: boolean;
  /** The working copy of the report document, whose boolean fields live cells show. */
  localDoc: Rec | null;
  /** Given only when the report lets its document be edited. */
  onCellClick?: (field: string) => void;
}

const positive = (value: unknown) => (typeof value === "number" && value > 0 ? value : undefined);

const cssLength = (value: unknown) =>
  typeof value === "number" ? `${value}px` : typeof value === "string" ? value : undefined;

const cellsOf = (row: Rec): Rec[] => (Array.isArray(row.cells) ? row.cells.filter(isRecord) : []);

/**
 * A printed form: a fixed grid of bordered cells. A cell that is editable, names a field
 * and may be clicked shows "X" while the report document's field is true, and clicking
 * it asks to flip that field.
 */
export function ShopTable({ widths, rows, noTopBorder, localDoc, onCellClick }: ShopTableProps) {
  return (
    <table className={`rp-shop${noTopBorder ? " rp-shop--joined" : ""}`}>
      {widths && widths.length > 0 && (
        <colgroup>
          {widths.map((width, index) => (
            // biome-ignore lint/suspicious/noArrayIndexKey: one column per width, in a fixed order
            <col key={index} style={{ width: cssLength(width) }} />
          ))}
        </colgroup>
      )}
      <tbody>
        {rows.map((row, rowIndex) => (
          // biome-ignore lint/suspicious/noArrayIndexKey: the rows of a report never move
          <tr key={rowIndex}>
            {cellsOf(row).map((cell, cellIndex) => {
              const field = typeof cell.field === "string" && cell.field !== "" ? cell.field : null;
              const live = Boolean(cell.editable) && field !== null && onCellClick !== undefined;
              const content = live && localDoc ? (localDoc[field] ? "X" : "") : String(cell.text ?? "");
              const style: CSSProperties = { height: cssLength(cell.height) };
              const props = {
                colSpan: positive(cell.colspan),
                rowSpan: positive(cell.rowspan),
                style,
                className:
                  [cell.italic ? "rp-shop__cell--italic" : "", live ? "rp-shop__cell--live" : ""]
                    .filter(Boolean)
                    .join(" ") || undefined,
                onClick: live && field ? () => onCellClick?.(field) : undefined,
                "data-field": live ? (field ?? undefined) : undefined,
              };
              return cell.header ? (
                // biome-ignore lint/suspicious/noArrayIndexKey: the cells of a report never move
                <th key={cellIndex} {...props}>
                  {content}
                </th>
              ) : (
                // biome-ignore lint/suspicious/noArrayIndexKey: the cells of a report never move
                <td key={cellIndex} {...props}>
                  {content}
                </td>
              );
            })}
          </tr>
        ))}
      </tbody>
    </table>
  );
}
