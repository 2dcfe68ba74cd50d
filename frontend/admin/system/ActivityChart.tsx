import type { Rec } from "../../foundation/jsonRecord";
import { columnCells, DEFAULT_GRID_ROWS } from "./activityColumns";

/** The snapshot activity: the value labels on the left, then a column of cells per month. */
export function ActivityChart({ chart }: { chart: Rec }) {
  const rows =
    typeof chart.grid_rows === "number" && chart.grid_rows > 0 ? chart.grid_rows : DEFAULT_GRID_ROWS;
  const columns = Array.isArray(chart.columns) ? (chart.columns as Rec[]) : [];
  const labels = Array.isArray(chart.y_labels) ? chart.y_labels.map(String) : [];
  return (
    <div className="os-activity" role="img" aria-label="Snapshot activity">
      <div className="os-activity__labels">
        {labels.map((label, index) => (
          // biome-ignore lint/suspicious/noArrayIndexKey: labels may repeat and never move
          <span key={index}>{label}</span>
        ))}
      </div>
      {columns.map((column, index) => (
        // biome-ignore lint/suspicious/noArrayIndexKey: the columns are the months in order
        <div key={index} className="os-activity__column">
          <div className="os-activity__cells">
            {columnCells(column.cells, rows)
              .map((level, position) => ({ level, position }))
              .map(({ level, position }) => (
                <span
                  key={position}
                  className={`os-activity__cell os-activity__cell--${level}`}
                  data-level={level}
                />
              ))}
          </div>
          <span className="os-activity__month">{String(column.label ?? column.month ?? "")}</span>
        </div>
      ))}
    </div>
  );
}
