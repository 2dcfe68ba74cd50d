import type { JsonObject } from "../catalog.ts";
import { monthlySpendChart, ordersTable } from "./customerFigures.ts";
import { qrDataUrl } from "./qrImage.ts";
import {
  dayOf,
  listField,
  money,
  numberField,
  type RecordRow,
  type ReportData,
  recordField,
  textField,
} from "./reportData.ts";

// Reports of one record: a pick sheet whose shop-table cells the warehouse ticks off and
// saves (the report's document), an order confirmation of three pages (letter, lines,
// terms) with a QR code, and a customer's statement of orders.

const cell = (text: string, more: JsonObject = {}): JsonObject => ({ text, ...more });
const header = (text: string, more: JsonObject = {}): JsonObject => ({ text, header: true, ...more });

function orderLines(order: JsonObject) {
  return listField(order, "order_lines").map((line, index) => {
    const item = recordField(line, "line_item");
    const quantity = numberField(line, "line_quantity");
    const price = numberField(line, "line_price");
    return {
      id: textField(line, "_id") || String(index),
      position: index + 1,
      sku: textField(item, "item_sku"),
      description: textField(line, "line_description"),
      quantity,
      unit: textField(item, "item_unit"),
      price,
      amount: Math.round(quantity * price * 100) / 100,
    };
  });
}

function shipTo(order: JsonObject): string[] {
  const place = recordField(order, "order_ship_to");
  return [
    textField(place, "location_name"),
    textField(place, "location_street"),
    `${textField(place, "location_city")}, ${textField(place, "location_state")} ${textField(place, "location_zipcode")}`,
  ];
}

/** The warehouse's pick sheet: ticked lines are saved in the report's document. */
export function pickSheet(_data: ReportData, order: RecordRow): JsonObject {
  const number = textField(order.record, "document_number");
  const customer = recordField(order.record, "order_customer");
  const [place = "", street = "", city = ""] = shipTo(order.record);
  const lines = orderLines(order.record);
  return {
    title: `Pick sheet ${number}`,
    report_export_name: `Pick sheet ${number}`,
    can_save: true,
    sections: [
      { type: "report_title", id: "title", title: `Pick sheet ${number}` },
      { type: "qr", id: "qr", data_url: qrDataUrl(number), label: number },
      {
        type: "shop_table",
        id: "order",
        widths: ["18%", "32%", "18%", "32%"],
        rows: [
          {
            cells: [
              header("Order"),
              cell(number),
              header("Date"),
              cell(dayOf(textField(order.record, "order_date"))),
            ],
          },
          { cells: [header("Customer"), cell(textField(customer, "company_name"), { colspan: 3 })] },
          { cells: [header("Ship to", { rowspan: 2 }), cell(`${place}, ${street}`, { colspan: 3 })] },
          { cells: [cell(city, { colspan: 3 })] },
        ],
      },
      {
        type: "shop_table",
        id: "lines",
        no_top_border: true,
        widths: [40, 110, "auto", 60, 70, 70],
        rows: [
          {
            cells: [
              header("#"),
              header("SKU"),
              header("Item"),
              header("Qty"),
              header("Picked"),
              header("Checked"),
            ],
          },
          ...lines.map((line) => ({
            cells: [
              cell(String(line.position)),
              cell(line.sku),
              cell(line.description),
              cell(`${line.quantity} ${line.unit}`),
              cell("", { editable: true, field: `picked_${line.position}` }),
              cell("", { editable: true, field: `checked_${line.position}` }),
            ],
          })),
        ],
      },
      {
        type: "shop_table",
        id: "sign-off",
        widths: ["25%", "50%", "25%"],
        rows: [
          { cells: [header("Picked by"), cell("", { height: 40 }), header("Short shipped")] },
          {
            cells: [
              header("Checked by"),
              cell("", { height: 40 }),
              cell("", { editable: true, field: "short_shipped" }),
            ],
          },
          {
            cells: [
              cell("Tick a line when its goods are on the pallet; a checker ticks it again.", {
                colspan: 3,
                italic: true,
              }),
            ],
          },
        ],
      },
      {
        type: "text",
        id: "notes",
        paragraphs: [textField(order.record, "order_notes")].filter(Boolean),
        footnote: "Printed from the pick sheet; ticks saved in the app are kept with the order.",
      },
    ],
  };
}

export function orderConfirmation(_data: ReportData, order: RecordRow): JsonObject {
  const number = textField(order.record, "document_number");
  const customer = recordField(order.record, "order_customer");
  const lines = orderLines(order.record);
  const total = numberField(order.record, "order_total");
  return {
    title: `Order ${number}`,
    report_export_name: `Order ${number}`,
    sections: [
      { type: "report_title", id: "title", title: `Order confirmation ${number}` },
      { type: "qr", id: "qr", data_url: qrDataUrl(`quorvel order ${number}`), label: number },
      {
        type: "text",
        id: "parties",
        title: textField(customer, "company_name"),
        paragraphs: [
          `Thank you for your order of ${dayOf(textField(order.record, "order_date"))}.`,
          `Purchase order: ${textField(order.record, "order_po_number") || "none given"}.`,
        ],
        subheading: "Ship to",
        bullets: shipTo(order.record),
      },
      { type: "page_break", id: "lines-break" },
      {
        type: "table",
        id: "lines",
        title: "Lines",
        columns: [
          { key: "position", label: "#", width: 40 },
          { key: "sku", label: "SKU", width: 110 },
          { key: "description", label: "Item" },
          { key: "quantity", label: "Qty", align: "right", width: 60 },
          { key: "price", label: "Price $", align: "right", width: 80 },
          { key: "amount", label: "Amount $", align: "right", width: 100 },
        ],
        rows: lines,
      },
      {
        type: "text",
        id: "totals",
        tables: [
          {
            id: "totals",
            hideHeader: true,
            columns: [
              { key: "label", label: "" },
              { key: "value", label: "", align: "right" },
            ],
            rows: [
              { id: "lines", label: "Lines", value: String(lines.length) },
              { id: "total", label: "Total", value: money(total) },
            ],
          },
        ],
        footnote: `Terms: ${textField(customer, "company_terms") || "on order"}. Prices in US dollars.`,
      },
      { type: "page_break", id: "terms-break" },
      {
        type: "text",
        id: "terms",
        title: "Terms of sale",
        paragraphs: [
          "Goods remain ours until paid in full. Invoices are due within the payment terms agreed with your account.",
          "Claims for short or damaged deliveries must reach us within five working days of delivery.",
        ],
        subheading: "Returns",
        bullets: [
          "Unopened goods within 30 days, in their original packing",
          "Special orders and cut lengths are not returnable",
        ],
        footnote: "Questions about this order: orders@quorvel.local",
      },
    ],
  };
}

export function customerStatement(data: ReportData, company: RecordRow, now: Date): JsonObject {
  const name = textField(company.record, "company_name");
  const number = textField(company.record, "document_number");
  const orders = data.ordersOf(company.id);
  const open = orders.filter(
    ({ record }) => !["invoiced", "cancelled"].includes(textField(record, "order_status")),
  );
  return {
    title: `Statement ${name}`,
    report_export_name: `Statement ${number}`,
    sections: [
      { type: "report_title", id: "title", title: `Statement: ${name}` },
      {
        type: "text",
        id: "account",
        title: "Account",
        paragraphs: [
          `${name}, ${textField(company.record, "company_city")}, ${textField(company.record, "company_state")}.`,
          `${orders.length} orders on record, ${open.length} not yet invoiced.`,
        ],
        charts: [monthlySpendChart(orders, now)],
        tables: [
          { ...ordersTable("orders", "Orders", orders, true), initialSort: { key: "date", dir: "desc" } },
        ],
        footnote: `Payment terms: ${textField(company.record, "company_terms") || "on order"}.`,
      },
    ],
  };
}
