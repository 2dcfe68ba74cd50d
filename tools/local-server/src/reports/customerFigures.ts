import type { JsonObject } from "../catalog.ts";
import {
  dayOf,
  lastMonths,
  monthLabel,
  monthOf,
  numberField,
  type RecordRow,
  textField,
} from "./reportData.ts";

// The pieces of a customer's page that the statement and the order book share.

/** A bar chart of what the orders add up to in each of the last twelve months, cancelled ones left out. */
export function monthlySpendChart(orders: RecordRow[], now: Date, height?: number): JsonObject {
  const months = lastMonths(now, 12);
  const spend = new Map(months.map((month) => [month, 0]));
  for (const { record } of orders) {
    const month = monthOf(textField(record, "order_date"));
    if (spend.has(month) && textField(record, "order_status") !== "cancelled")
      spend.set(month, (spend.get(month) ?? 0) + numberField(record, "order_total"));
  }
  const data = months.map((month) => ({
    label: monthLabel(month),
    value: Math.round(spend.get(month) ?? 0),
  }));
  return {
    id: "spend",
    type: "bar",
    title: "Spend per month, $",
    props: height ? { data, height } : { data },
  };
}

/** A table of orders: number, date, status and total, sortable by each when asked. */
export function ordersTable(id: string, title: string, orders: RecordRow[], sortable: boolean): JsonObject {
  return {
    id,
    title,
    columns: [
      { key: "number", label: "Order", sortable, width: 90 },
      { key: "date", label: "Date", sortable, width: 100 },
      { key: "status", label: "Status", sortable },
      { key: "total", label: "Total $", align: "right", sortable, width: 100 },
    ],
    rows: orders.map(({ id: orderId, record }) => ({
      id: orderId,
      number: textField(record, "document_number"),
      date: dayOf(textField(record, "order_date")),
      status: textField(record, "order_status"),
      total: numberField(record, "order_total"),
    })),
  };
}
