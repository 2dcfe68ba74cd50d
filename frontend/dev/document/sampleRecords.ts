import companyEntity from "../../../tools/local-server/data/entities/company.json";
import itemEntity from "../../../tools/local-server/data/entities/item.json";
import orderEntity from "../../../tools/local-server/data/entities/order.json";
import workspace from "../../../tools/local-server/data/workspace.json";
import type { Rec } from "../../foundation/jsonRecord";
import type { SelectOption } from "../../workspace/config/configTypes";

// The local server's own demo schemas, with hand-made records that fill every section.

const hour = 3600 * 1000;
const iso = (offsetHours: number) => new Date(Date.now() + offsetHours * hour).toISOString();

export const orderSchema = orderEntity.workspaceSchema as unknown as Rec;
export const itemSchema = itemEntity.workspaceSchema as unknown as Rec;
export const companySchema = companyEntity.workspaceSchema as unknown as Rec;
export const globalSelects = workspace.globalSelects as unknown as Record<string, SelectOption[]>;
export const entityMap: Record<string, string> = {
  order: "Order",
  company: "Company",
  contact: "Contact",
  location: "Location",
  item: "Item",
};

const dock = {
  _id: "loc-dock",
  document_entity: "location",
  document_title: "Lone Star Hardware Dock",
  location_name: "Lone Star Hardware Dock",
  location_purpose: "shipping",
  location_street: "4100 Congress Ave",
  location_city: "Austin",
  location_state: "TX",
  location_zipcode: "78701",
  location_country: "USA",
  location_loc: { type: "Point", coordinates: [-97.7431, 30.2672] },
};

export function sampleOrder(): Rec {
  return {
    _id: "order-1",
    document_entity: "order",
    document_number: "SO-10001",
    document_title: "Lone Star Hardware",
    created_date: iso(-24 * 12),
    order_customer: {
      _id: "company-1",
      document_number: "CO-1001",
      document_title: "Lone Star Hardware",
      company_name: "Lone Star Hardware",
      company_phone: "(512) 555-0100",
      company_email: "orders@lonestar.example",
      company_terms: "net60",
    },
    order_ship_to: dock,
    order_status: "shipped",
    order_date: iso(-24 * 3),
    order_due_date: iso(24 * 2),
    order_follow_ups: [iso(24)],
    order_po_number: "PO-55120",
    order_notes: "Deliver to the rear dock.",
    order_route: [{ zone_title: "Central region" }, { zone_title: "TX" }, { zone_title: "Austin" }],
    order_lines: [
      {
        _id: "line-1",
        line_item: { _id: "item-1", item_sku: "FAS-10001", document_title: "Hex Bolt" },
        line_description: "Hex Bolt 3/8 in",
        line_quantity: 12,
        line_price: 1.25,
      },
      {
        _id: "line-2",
        line_item: { _id: "item-2", item_sku: "FAS-10002", document_title: "Washer" },
        line_description: "Flat Washer",
        line_quantity: 40,
        line_price: 0.1,
      },
    ],
    order_total: 19,
    order_payments: [
      {
        _id: "pay-1",
        payment_date: iso(-24),
        payment_method: "ach",
        payment_amount: 19,
        payment_cleared: true,
      },
    ],
    order_time_entries: [
      {
        _id: "time-1",
        time_staff: "Luis Brenner",
        time_in_date: iso(-5),
        time_out_date: iso(-2.5),
        time_hours: 2.5,
        time_default_rate: 40,
        time_billable: true,
        time_note: "Picked and packed",
        time_breaks: [{ time_in_date: iso(-4), time_out_date: iso(-3.75) }],
      },
      {
        _id: "time-2",
        time_staff: "Luis Brenner",
        time_in_date: iso(-0.5),
        time_planned_hours: 1,
        time_billable: false,
        time_note: "Loading the truck",
      },
    ],
    order_related: [
      { ...dock },
      { _id: "contact-1", document_entity: "contact", document_title: "Maya Ortiz" },
    ],
  };
}

export function sampleCompany(): Rec {
  return {
    _id: "company-1",
    document_entity: "company",
    document_number: "CO-1001",
    company_name: "Lone Star Hardware",
    company_terms: "net60",
    company_website: "lonestar.example",
    company_billing_location: null,
    company_locations: [
      dock,
      {
        ...dock,
        _id: "loc-office",
        location_name: "Office",
        location_purpose: "billing",
        location_loc: undefined,
      },
      { _id: "loc-yard", location_name: "Yard (no address yet)", location_purpose: "yard" },
    ],
  };
}

/** Marks of a snapshot: what changed between two saves of the order. */
export const sampleDiff = {
  order_status: "changed",
  "order_customer.company_phone": "changed",
  order_po_number: "added",
  "order_lines[line-2]": "added",
  "order_lines[line-1].line_quantity": "changed",
} as const;

export const sampleArraySummaries = { order_lines: "changed" };

const swatch = (colour: string) =>
  `data:image/svg+xml,${encodeURIComponent(`<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="${colour}"/></svg>`)}`;

export function sampleItem(): Rec {
  return {
    _id: "item-1",
    document_entity: "item",
    item_name: "Hex Bolt 3/8 in",
    item_sku: "FAS-10001",
    item_category: "fasteners",
    item_unit: "box",
    item_price: 1.25,
    item_cost: 0.8,
    item_on_hand: 420,
    item_reorder_point: 50,
    item_discontinued: false,
    item_images: [swatch("#60a5fa"), swatch("#fb923c")],
  };
}
