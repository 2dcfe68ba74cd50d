import type { JsonObject } from "../catalog.ts";
import { monthlySpendChart, ordersTable } from "./customerFigures.ts";
import {
  dayOf,
  lastMonths,
  listField,
  monthLabel,
  monthOf,
  numberField,
  type RecordRow,
  type ReportData,
  recordField,
  textField,
} from "./reportData.ts";

// Reports of a whole list: every section kind and block type, charts of every kind, a
// table taller than a page and a page break (the sales overview), and a report with its
// own page padding and no footer (stock levels).

const dayMs = 24 * 3600 * 1000;
const fulfilled = new Set(["shipped", "invoiced"]);
const round2 = (value: number) => Math.round(value * 100) / 100;

interface MonthFigures {
  orders: number;
  revenue: number;
  fulfilled: number;
  counted: number;
  byStatus: Record<string, number>;
}

function monthlyFigures(orders: RecordRow[], months: string[]): Map<string, MonthFigures> {
  const figures = new Map<string, MonthFigures>(
    months.map((month) => [month, { orders: 0, revenue: 0, fulfilled: 0, counted: 0, byStatus: {} }]),
  );
  for (const { record } of orders) {
    const month = figures.get(monthOf(textField(record, "order_date")));
    if (!month) continue;
    const status = textField(record, "order_status");
    const total = numberField(record, "order_total");
    month.orders += 1;
    month.byStatus[status] = round2((month.byStatus[status] ?? 0) + total);
    if (status === "cancelled") continue;
    month.revenue += total;
    month.counted += 1;
    if (fulfilled.has(status)) month.fulfilled += 1;
  }
  return figures;
}

/** Revenue per customer, largest first, cancelled orders left out. */
function customerRevenue(orders: RecordRow[]): { company: string; orders: number; revenue: number }[] {
  const byCustomer = new Map<string, { company: string; orders: number; revenue: number }>();
  for (const { record } of orders) {
    if (textField(record, "order_status") === "cancelled") continue;
    const customer = recordField(record, "order_customer");
    const key = textField(customer, "_id");
    const entry = byCustomer.get(key) ?? {
      company: textField(customer, "company_name"),
      orders: 0,
      revenue: 0,
    };
    entry.orders += 1;
    entry.revenue += numberField(record, "order_total");
    byCustomer.set(key, entry);
  }
  return [...byCustomer.values()]
    .map((entry) => ({ ...entry, revenue: Math.round(entry.revenue) }))
    .sort((a, b) => b.revenue - a.revenue);
}

/** Share of revenue per item category, in percent of all line revenue. */
function categoryShares(orders: RecordRow[], items: RecordRow[]): { label: string; value: number }[] {
  const categoryOf = new Map(items.map(({ id, record }) => [id, textField(record, "item_category")]));
  const revenue = new Map<string, number>();
  let all = 0;
  for (const { record } of orders) {
    for (const line of listField(record, "order_lines")) {
      const category = categoryOf.get(textField(recordField(line, "line_item"), "_id")) || "other";
      const amount = numberField(line, "line_quantity") * numberField(line, "line_price");
      revenue.set(category, (revenue.get(category) ?? 0) + amount);
      all += amount;
    }
  }
  return [...revenue.entries()]
    .sort(([a], [b]) => a.localeCompare(b))
    .map(([category, amount]) => ({
      label: category.charAt(0).toUpperCase() + category.slice(1),
      value: all > 0 ? Math.round((amount / all) * 1000) / 10 : 0,
    }));
}

export function salesOverview(data: ReportData, now: Date): JsonObject {
  const orders = data.records("order");
  const months = lastMonths(now, 12);
  const figures = monthlyFigures(orders, months);
  const perMonth = months.map((month) => ({ month, ...(figures.get(month) as MonthFigures) }));
  const yearOrders = perMonth.reduce((sum, month) => sum + month.orders, 0);
  const yearRevenue = perMonth.reduce((sum, month) => sum + month.revenue, 0);
  const averageOrders = Math.round(yearOrders / months.length);
  const customers = customerRevenue(orders);
  const today = dayOf(now.toISOString());
  const recent = orders
    .filter(({ record }) => now.getTime() - Date.parse(textField(record, "order_date")) <= 90 * dayMs)
    .map(({ id, record }) => ({
      id,
      number: textField(record, "document_number"),
      date: dayOf(textField(record, "order_date")),
      customer: textField(recordField(record, "order_customer"), "company_name"),
      status: textField(record, "order_status"),
      total: numberField(record, "order_total"),
    }));
  const statuses = ["draft", "open", "picking", "shipped", "invoiced", "cancelled"];
  const statusCounts = statuses.map((status) => ({
    id: status,
    status: status.charAt(0).toUpperCase() + status.slice(1),
    orders: orders.filter(({ record }) => textField(record, "order_status") === status).length,
  }));
  const daily = Array.from({ length: 30 }, (_, back) =>
    dayOf(new Date(now.getTime() - (29 - back) * dayMs).toISOString()),
  );
  const perDay = daily.map(
    (day) => orders.filter(({ record }) => dayOf(textField(record, "order_date")) === day).length,
  );
  const best = customers[0];

  return {
    title: "Sales overview",
    report_export_name: `Sales overview ${today}`,
    sections: [
      { type: "report_title", id: "title", title: "Sales overview" },
      {
        type: "text",
        id: "summary",
        title: "Summary",
        paragraphs: [
          `In the twelve months to ${today} the business took ${yearOrders} orders worth $${Math.round(yearRevenue).toLocaleString("en-US")}, cancelled orders left out.`,
          `On average ${averageOrders} orders came in each month; the figures below compare every month with that average.`,
        ],
        subheading: "Highlights",
        bullets: [
          best
            ? `${best.company} is the largest customer with ${best.orders} orders.`
            : "No customer ordered yet.",
          `${statusCounts.find((entry) => entry.id === "picking")?.orders ?? 0} orders are being picked right now.`,
          `${customers.length} customers ordered at least once.`,
        ],
        paragraphs2: ["Orders still open at the end of a month count against that month's fulfilment."],
        subheading2: "Watch list",
        subBullets2: [
          "Draft orders older than a week",
          "Open orders without a follow-up call",
          "Customers whose terms are past due",
        ],
        paragraphs3: [
          "The mix of categories moves slowly; the radar chart shows each category's share of revenue.",
        ],
        subheading3: "Customers",
        subBullets3: customers.slice(0, 3).map((entry) => `${entry.company}: ${entry.orders} orders`),
        paragraphs4: ["Every figure is read from the orders as they are stored now."],
        subheading4: "Next steps",
        subBullets4: ["Review the watch list weekly", "Call the ten largest customers this quarter"],
        footnote: "Revenue is the sum of order totals in US dollars.",
      },
      {
        type: "text",
        id: "trend",
        title: "Order trend",
        paragraphs: [
          "Orders per month against the monthly average, and the share of each month's orders shipped.",
        ],
        charts: [
          {
            id: "orders",
            type: "bar",
            title: "Orders per month",
            props: {
              data: perMonth.map((month) => ({ label: monthLabel(month.month), value: month.orders })),
              target: averageOrders,
              height: 220,
            },
          },
          {
            id: "fulfilment",
            type: "line",
            title: "Orders shipped, % of the month's orders",
            props: {
              data: perMonth.map((month) => ({
                label: monthLabel(month.month),
                value: month.counted > 0 ? Math.round((month.fulfilled / month.counted) * 100) : 0,
              })),
              target: 95,
              height: 220,
            },
          },
        ],
        footnote: "The dashed line marks the monthly average; the solid one the 95 % goal.",
      },
      {
        type: "text",
        id: "mix",
        title: "Mix",
        charts: [
          {
            id: "categories",
            type: "radar",
            title: "Revenue by category, %",
            props: { data: categoryShares(orders, data.records("item")), valueLabel: "Share %" },
          },
          {
            id: "statuses",
            type: "stack",
            title: "Order value by status",
            props: {
              data: perMonth.map((month) => ({ label: monthLabel(month.month), ...month.byStatus })),
              keys: statuses.map((status) => ({
                key: status,
                label: status.charAt(0).toUpperCase() + status.slice(1),
              })),
              height: 240,
            },
          },
          {
            id: "customers",
            type: "tree",
            title: "Revenue by customer (top 12)",
            props: {
              data: customers.slice(0, 12).map((entry) => ({ name: entry.company, value: entry.revenue })),
              height: 260,
            },
          },
          {
            id: "daily",
            type: "bar_os",
            title: "Orders per day, last 30 days",
            props: {
              bars: perDay,
              height: 48,
              barWidth: 8,
              showTrack: true,
              xStart: daily[0],
              xEnd: daily[29],
            },
          },
        ],
      },
      {
        type: "text",
        id: "customers",
        title: "Customers",
        tables: [
          {
            id: "top",
            title: "Top ten by revenue",
            columns: [
              { key: "company", label: "Customer", sortable: true },
              { key: "orders", label: "Orders", align: "right", sortable: true, width: 80 },
              { key: "revenue", label: "Revenue $", align: "right", sortable: true, width: 120 },
            ],
            rows: customers.slice(0, 10).map((entry) => ({ id: entry.company, ...entry })),
            initialSort: { key: "revenue", dir: "desc" },
          },
          {
            id: "statuses",
            title: "Orders by status",
            hideHeader: true,
            columns: [
              { key: "status", label: "Status" },
              { key: "orders", label: "Orders", align: "right" },
            ],
            rows: statusCounts,
          },
        ],
      },
      { type: "page_break", id: "appendix" },
      {
        type: "table",
        id: "recent-orders",
        title: "Orders of the last 90 days",
        columns: [
          { key: "number", label: "Order", sortable: true, width: 90 },
          { key: "date", label: "Date", sortable: true, width: 100 },
          { key: "customer", label: "Customer", sortable: true },
          { key: "status", label: "Status", sortable: true, width: 90 },
          { key: "total", label: "Total $", align: "right", sortable: true, width: 100 },
        ],
        rows: recent,
        initialSort: { key: "date", dir: "desc" },
      },
      {
        type: "text",
        id: "notes",
        title: "Notes",
        paragraphs: [
          "The appendix lists every order of the last 90 days; scroll inside the table to see them all.",
        ],
      },
    ],
  };
}

/** Items by stock: a list report with its own page padding and no footer. */
export function stockLevels(data: ReportData, now: Date): JsonObject {
  const items = data.records("item").map(({ id, record }) => ({
    id,
    sku: textField(record, "item_sku"),
    name: textField(record, "item_name"),
    category: textField(record, "item_category"),
    on_hand: numberField(record, "item_on_hand"),
    reorder_point: numberField(record, "item_reorder_point"),
  }));
  const low = items.filter((item) => item.on_hand <= item.reorder_point);
  const byCategory = new Map<string, number>();
  for (const item of items)
    byCategory.set(item.category, (byCategory.get(item.category) ?? 0) + item.on_hand);
  const columns: JsonObject[] = [
    { key: "sku", label: "SKU", sortable: true, width: 100 },
    { key: "name", label: "Item", sortable: true },
    { key: "on_hand", label: "On hand", align: "right", sortable: true, width: 80 },
    { key: "reorder_point", label: "Reorder at", align: "right", width: 90 },
  ];
  return {
    title: "Stock levels",
    report_export_name: `Stock levels ${dayOf(now.toISOString())}`,
    page_padding: 40,
    show_footer: false,
    sections: [
      { type: "report_title", id: "title", title: "Stock levels" },
      {
        type: "text",
        id: "low",
        title: "At or below the reorder point",
        paragraphs: [`${low.length} of ${items.length} items need ordering.`],
        tables: [{ id: "low", columns, rows: low, initialSort: { key: "on_hand", dir: "asc" } }],
        charts: [
          {
            id: "categories",
            type: "bar",
            title: "Units on hand by category",
            props: {
              data: [...byCategory.entries()]
                .sort(([a], [b]) => a.localeCompare(b))
                .map(([label, value]) => ({ label, value })),
            },
          },
        ],
      },
    ],
  };
}

/**
 * The twenty largest customers, one page each: their spend per month and their latest
 * orders. The longest demo report, with a chart and a table on every page.
 */
export function customerOrderBook(data: ReportData, now: Date): JsonObject {
  const byCustomer = new Map<string, RecordRow[]>();
  for (const order of data.records("order")) {
    const id = textField(recordField(order.record, "order_customer"), "_id");
    byCustomer.set(id, [...(byCustomer.get(id) ?? []), order]);
  }
  const revenueOf = (orders: RecordRow[]) =>
    orders
      .filter(({ record }) => textField(record, "order_status") !== "cancelled")
      .reduce((sum, { record }) => sum + numberField(record, "order_total"), 0);
  const largest = data
    .records("company")
    .map((company) => ({ company, orders: byCustomer.get(company.id) ?? [] }))
    .sort((a, b) => revenueOf(b.orders) - revenueOf(a.orders) || a.company.id.localeCompare(b.company.id))
    .slice(0, 20);
  const sections = largest.flatMap(({ company, orders }, index): JsonObject[] => {
    const latest = [...orders]
      .sort((a, b) => textField(b.record, "order_date").localeCompare(textField(a.record, "order_date")))
      .slice(0, 12);
    const section: JsonObject = {
      type: "text",
      id: `customer-${index + 1}`,
      title: `${index + 1}. ${textField(company.record, "company_name")}`,
      paragraphs: [
        `${textField(company.record, "company_city")}, ${textField(company.record, "company_state")}; terms ${textField(company.record, "company_terms") || "on order"}.`,
        `${orders.length} orders, $${Math.round(revenueOf(orders)).toLocaleString("en-US")} in all, cancelled orders left out.`,
      ],
      charts: [monthlySpendChart(orders, now, 200)],
      tables: [ordersTable("latest", "Latest orders", latest, false)],
    };
    return index === 0 ? [section] : [{ type: "page_break", id: `break-${index + 1}` }, section];
  });
  return {
    title: "Customer order book",
    report_export_name: `Customer order book ${dayOf(now.toISOString())}`,
    sections: [{ type: "report_title", id: "title", title: "Customer order book" }, ...sections],
  };
}
