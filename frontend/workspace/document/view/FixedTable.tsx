import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { columnWidth, fixedCellText } from "./cellFormats";
import { markClass, markForKey } from "./changeMarks";
import { useDocumentViewScope } from "./documentViewContext";
import { schemaOrderKey } from "./sectionLayout";

/** The style of a column with a width: used as width and minimum width. */
export function widthStyle(column: Rec) {
  const width = columnWidth(column);
  return width === undefined ? undefined : { width, minWidth: width };
}

/** `table_fragment`: a table whose columns and rows the section itself defines. */
export function FixedTable({ section }: { section: Rec }) {
  const { record, diff } = useDocumentViewScope();
  const columns = Array.isArray(section.columns) ? section.columns.filter(isRecord) : [];
  const rows = Array.isArray(section.rows) ? section.rows.filter(isRecord) : [];
  const label = typeof section.section_label === "string" ? section.section_label : undefined;
  return (
    <div className="dv-fixed">
      {label && <div className="sw-field__label">{label}</div>}
      <table className="dv-table" aria-label={label}>
        <thead>
          <tr>
            {columns.map((column, index) => (
              <th key={schemaOrderKey(index)} style={widthStyle(column)}>
                {String(column.label ?? "")}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, rowIndex) => (
            <tr key={schemaOrderKey(rowIndex)}>
              {columns.map((column, index) => {
                const cell = isRecord(row[String(column.key)]) ? (row[String(column.key)] as Rec) : {};
                const mark = typeof cell.key === "string" ? markForKey(diff, cell.key) : undefined;
                return (
                  <td
                    key={schemaOrderKey(index)}
                    className={`dv-cell${markClass("dv-cell", mark)}`}
                    data-mark={mark}
                  >
                    {fixedCellText(cell, record)}
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
