import type { Catalog, JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";

// Snapshot activity: the stored versions of records (each save keeps the version it
// replaced), listed newest first, and a chart of the last twelve months in which each
// month is a column of cells: the viewer's own snapshots ("Personal", level 2) at the
// bottom, everyone else's ("Company", level 1) above them, scaled to the busiest month.

export const snapshotPageSize = 10;
export const activityRows = 12;
const months = 12;
const monthNames = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

interface HistoryRow {
  document_id: string;
  revision: number;
  saved_at: number;
  size: number;
  entity: string;
  full_name: string | null;
}

/** The cells of one month's column: personal and company counts scaled against the busiest month. */
export function activityCells(
  personal: number,
  company: number,
  busiest: number,
  rows = activityRows,
): number[] {
  if (busiest <= 0) return Array(rows).fill(0);
  const both = Math.min(rows, Math.round(((personal + company) / busiest) * rows));
  const own = Math.min(both, Math.round((personal / busiest) * rows));
  return [...Array(own).fill(2), ...Array(both - own).fill(1), ...Array(rows - both).fill(0)];
}

export class SnapshotActivity {
  constructor(
    private readonly db: Db,
    private readonly catalog: Catalog,
  ) {}

  page(page: number, viewerId: string, now = new Date()): JsonObject {
    const total = this.db.prepare("SELECT count(*) FROM document_history").pluck().get() as number;
    const rows = this.db
      .prepare(
        `SELECT h.document_id, h.revision, h.saved_at, length(CAST(h.body AS BLOB)) AS size, d.entity, u.full_name
         FROM document_history h
         LEFT JOIN documents d ON d.id = h.document_id
         LEFT JOIN users u ON u.id = h.saved_by
         ORDER BY h.saved_at DESC, h.rowid DESC LIMIT ? OFFSET ?`,
      )
      .all(snapshotPageSize, (page - 1) * snapshotPageSize) as HistoryRow[];
    return {
      snapshot_docs: rows.map((row) => ({
        _id: `${row.document_id}@${row.revision}`,
        snapshot_document_entity: this.catalog.entities.get(row.entity)?.label ?? row.entity,
        created_by: row.full_name ? { user_full_name: row.full_name } : null,
        snapshot_size_bytes: row.size,
        created_date: new Date(row.saved_at).toISOString(),
      })),
      snapshot_total: total,
      ...this.chart(viewerId, now),
    };
  }

  private chart(viewerId: string, now: Date): JsonObject {
    const start = new Date(now.getFullYear(), now.getMonth() - (months - 1), 1);
    const counts = this.db
      .prepare(
        `SELECT strftime('%Y-%m', saved_at / 1000, 'unixepoch', 'localtime') AS month,
                sum(saved_by = @viewer) AS personal, sum(saved_by IS NOT @viewer) AS company
         FROM document_history WHERE saved_at >= @start GROUP BY month`,
      )
      .all({ viewer: viewerId, start: start.getTime() }) as {
      month: string;
      personal: number;
      company: number;
    }[];
    const byMonth = new Map(counts.map((row) => [row.month, row]));
    const columns = Array.from({ length: months }, (_, index) => {
      const month = new Date(start.getFullYear(), start.getMonth() + index, 1);
      const key = `${month.getFullYear()}-${String(month.getMonth() + 1).padStart(2, "0")}`;
      const row = byMonth.get(key);
      return { month, personal: row?.personal ?? 0, company: row?.company ?? 0 };
    });
    const busiest = Math.max(0, ...columns.map((column) => column.personal + column.company));
    const total = columns.reduce((sum, column) => sum + column.personal + column.company, 0);
    const label = (month: Date) => `${monthNames[month.getMonth()]} ${month.getFullYear()}`;
    const first = columns[0] as (typeof columns)[number];
    const last = columns[columns.length - 1] as (typeof columns)[number];
    return {
      show_activity_chart: true,
      snapshot_chart: {
        columns: columns.map((column) => ({
          label: monthNames[column.month.getMonth()] as string,
          cells: activityCells(column.personal, column.company, busiest),
        })),
        total,
        grid_rows: activityRows,
        y_labels: [String(busiest), String(Math.round(busiest / 2)), "0"],
        period: `${label(first.month)} – ${label(last.month)}`,
      },
    };
  }
}
