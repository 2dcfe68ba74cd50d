import fs from "node:fs";
import path from "node:path";
import { hashPassword, verifyPassword } from "../auth/passwords.ts";
import { hashToken } from "../auth/tokens.ts";
import { type Catalog, defaultDataRoot, type JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { type Author, DocumentStore, type StoredDocument } from "../documents/store.ts";
import type { Settings } from "../settings.ts";
import { seedMapLocations } from "./mapLocationsSeed.ts";
import { SeededRandom, seededIds } from "./random.ts";
import { seedUserLists } from "./userListsSeed.ts";

/**
 * The demo administrator's e-mail and password are settings: they are applied on
 * every start, so the credentials printed at start always work.
 */
export async function applyDemoCredentials(db: Db, settings: Settings): Promise<void> {
  const row = db
    .prepare(
      "SELECT u.id, u.email, u.password_hash FROM meta m JOIN users u ON u.id = m.value WHERE m.key = 'demo_admin_id'",
    )
    .get() as { id: string; email: string; password_hash: string | null } | undefined;
  if (!row) return;
  const passwordKept =
    row.password_hash !== null && (await verifyPassword(settings.demoPassword, row.password_hash));
  const passwordHash = passwordKept ? row.password_hash : await hashPassword(settings.demoPassword);
  db.prepare("UPDATE users SET email = ?, password_hash = ? WHERE id = ?").run(
    settings.demoEmail,
    passwordHash,
    row.id,
  );
}

export interface SeedSize {
  companies: number;
  items: number;
  orders: number;
}

export const demoSize: SeedSize = { companies: 40, items: 60, orders: 400 };

/** Roughly this many records in all: each company brings about two locations and two or three contacts. */
export function sizeForRecords(records: number): SeedSize {
  const companies = Math.round(records * 0.06);
  const items = Math.round(records * 0.03);
  return { companies, items, orders: Math.max(records - companies * 5.5 - items, 0) | 0 };
}

interface Place {
  city: string;
  state: string;
  zipcode: string;
  lat: number;
  lng: number;
}
interface Places {
  cities: Place[];
  streets: string[];
  warehouses: (Place & { name: string; street: string })[];
}
interface Names {
  first_names: string[];
  last_names: string[];
  company_first: string[];
  company_second: string[];
  company_suffix: string[];
  contact_titles: string[];
  order_notes: string[];
}
interface Products {
  categories: Record<string, { unit: string; names: string[]; variants: string[]; price: [number, number] }>;
}
interface SeedUser {
  email: string;
  full_name: string;
  user_code: string;
  role: string;
  password: "demo" | "welcome";
}

const welcomeTokenLifetimeMs = 90 * 24 * 60 * 60 * 1000;
const dayMs = 24 * 60 * 60 * 1000;
const areaCodes = [
  "214",
  "817",
  "713",
  "512",
  "210",
  "405",
  "918",
  "501",
  "318",
  "504",
  "901",
  "615",
  "816",
  "314",
  "316",
  "402",
  "515",
  "312",
  "317",
  "303",
  "505",
  "602",
  "205",
  "601",
  "404",
  "502",
  "915",
  "806",
  "254",
  "225",
];

function readSeedFile<T>(dataRoot: string, name: string): T {
  return JSON.parse(fs.readFileSync(path.join(dataRoot, name), "utf8")) as T;
}

function slug(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9]+/g, "");
}

function seedUsers(db: Db, users: SeedUser[], passwordHashes: string[], settings: Settings): Author[] {
  const nextId = seededIds("user");
  const authors: Author[] = [];
  users.forEach((user, index) => {
    const id = nextId();
    const email = user.email === "$demoEmail" ? settings.demoEmail : user.email;
    const passwordHash = user.password === "demo" ? passwordHashes[index] : null;
    db.prepare(
      "INSERT INTO users (id, email, full_name, user_code, role, password_hash) VALUES (?, ?, ?, ?, ?, ?)",
    ).run(id, email, user.full_name, user.user_code, user.role, passwordHash);
    if (user.email === "$demoEmail") {
      db.prepare("INSERT INTO meta (key, value) VALUES ('demo_admin_id', ?)").run(id);
    }
    if (user.password === "welcome") {
      db.prepare("INSERT INTO welcome_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)").run(
        hashToken(settings.welcomeToken),
        id,
        Date.now() + welcomeTokenLifetimeMs,
      );
    } else {
      authors.push({ id, full_name: user.full_name, user_code: user.user_code });
    }
  });
  return authors;
}

/** The business data: one generator per entity, all drawing from one seeded sequence. */
class BusinessSeed {
  private readonly random = new SeededRandom(20240611);
  private readonly places: Places;
  private readonly names: Names;
  private readonly products: Products;
  private readonly store: DocumentStore;

  constructor(
    db: Db,
    catalog: Catalog,
    dataRoot: string,
    private readonly authors: Author[],
    private readonly anchor: number,
  ) {
    this.places = readSeedFile(dataRoot, "seed/places.json");
    this.names = readSeedFile(dataRoot, "seed/names.json");
    this.products = readSeedFile(dataRoot, "seed/products.json");
    this.store = new DocumentStore(db, catalog, seededIds("document"), () => new Date(anchor));
  }

  private create(entity: string, fields: JsonObject, daysAgo: number): StoredDocument {
    const createdDate = new Date(this.anchor - daysAgo * dayMs).toISOString();
    return this.store.create(entity, fields, this.random.pick(this.authors), { temp: false, createdDate });
  }

  private phone(cityIndex: number): string {
    return `(${areaCodes[cityIndex % areaCodes.length]}) 555-${String(this.random.integer(100, 9999)).padStart(4, "0")}`;
  }

  private address(place: Place) {
    return {
      location_street: `${this.random.integer(100, 9899)} ${this.random.pick(this.places.streets)}`,
      location_city: place.city,
      location_state: place.state,
      location_zipcode: place.zipcode,
      location_country: "USA",
      // Longitude first, as GeoJSON stores it; scattered a few miles around the city centre.
      location_loc: {
        type: "Point",
        coordinates: [
          Math.round((place.lng + (this.random.next() - 0.5) * 0.16) * 1e5) / 1e5,
          Math.round((place.lat + (this.random.next() - 0.5) * 0.12) * 1e5) / 1e5,
        ],
      },
    };
  }

  /** Each warehouse's zones: the building, its aisles, and bays in the first aisle. */
  zones(): void {
    this.places.warehouses.forEach((warehouse, w) => {
      const code = warehouse.name.replace(/[^A-Z]/g, "").slice(0, 3) || `W${w + 1}`;
      const building = this.create("zone", { zone_title: warehouse.name, zone_code: code }, 400);
      for (let aisle = 1; aisle <= 3; aisle++) {
        const row = this.create(
          "zone",
          {
            zone_title: `Aisle ${aisle}`,
            zone_code: `${code}-A${aisle}`,
            zone_parent: this.store.referenceOf(building),
          },
          400,
        );
        if (aisle > 1) continue;
        for (let bay = 1; bay <= 2; bay++) {
          this.create(
            "zone",
            {
              zone_title: `Bay ${bay}`,
              zone_code: `${code}-A1-B${bay}`,
              zone_parent: this.store.referenceOf(row),
            },
            400,
          );
        }
      }
    });
  }

  warehouses(): void {
    for (const warehouse of this.places.warehouses) {
      this.create(
        "location",
        {
          location_name: warehouse.name,
          location_purpose: "warehouse",
          ...this.address(warehouse),
          location_street: warehouse.street,
          document_tags: ["warehouse"],
        },
        400,
      );
    }
  }

  company(index: number): { company: StoredDocument; shipTo: StoredDocument[] } {
    const { names, places } = this;
    const cityIndex = this.random.integer(0, places.cities.length - 1);
    const place = places.cities[cityIndex];
    const name = `${names.company_first[index % names.company_first.length]} ${names.company_second[(index * 7) % names.company_second.length]} ${this.random.pick(names.company_suffix)}`;
    const daysAgo = this.random.integer(200, 900);
    const company = this.create(
      "company",
      {
        company_name: name,
        company_phone: this.phone(cityIndex),
        company_email: `orders@${slug(name)}.com`,
        company_website: `https://www.${slug(name)}.com`,
        company_terms: this.random.pick(["prepaid", "net15", "net30", "net30", "net60"]),
        company_tier: this.random.pick(["key", "standard", "standard", "occasional"]),
        company_tax_exempt: this.random.chance(0.15),
        company_city: place.city,
        company_state: place.state,
        company_notes: this.random.chance(0.3) ? "Prefers deliveries on weekday mornings." : "",
        document_tags: [this.random.pick(["wholesale", "retail", "contractor", "municipal"])],
      },
      daysAgo,
    );
    const location = (purpose: string, label: string, at: Place) =>
      this.create(
        "location",
        {
          location_name: `${name} ${label}`,
          location_purpose: purpose,
          location_company: company.id,
          ...this.address(at),
          document_tags: [],
        },
        daysAgo,
      );
    const billing = location("billing", "Office", place);
    const shipTo = [location("shipping", "Dock", place)];
    if (this.random.chance(0.35)) shipTo.push(location("shipping", "Yard", this.random.pick(places.cities)));
    const saved = this.store.save(
      company,
      {
        ...company.record,
        company_billing_location: billing.id,
        company_locations: [billing, ...shipTo].map((location) => this.store.parentListRow(location)),
      },
      this.authors[0],
    );
    for (let c = this.random.integer(1, 4); c > 0; c--) this.contact(company, daysAgo, cityIndex);
    return { company: { ...company, revision: 2, record: saved.record }, shipTo };
  }

  private contact(company: StoredDocument, daysAgo: number, cityIndex: number): void {
    const first = this.random.pick(this.names.first_names);
    const last = this.random.pick(this.names.last_names);
    this.create(
      "contact",
      {
        contact_first_name: first,
        contact_last_name: last,
        contact_title: this.random.pick(this.names.contact_titles),
        contact_email: `${slug(first)}.${slug(last)}@${slug(String(company.record.company_name))}.com`,
        contact_phone: this.phone(cityIndex),
        contact_company: company.id,
        document_tags: this.random.chance(0.2) ? ["decision-maker"] : [],
      },
      daysAgo - this.random.integer(0, 150),
    );
  }

  item(index: number): StoredDocument {
    const categories = Object.entries(this.products.categories);
    const [category, product] = categories[index % categories.length];
    const price = this.random.money(product.price[0], product.price[1]);
    const name = `${this.random.pick(product.names)} ${this.random.pick(product.variants)}`;
    return this.create(
      "item",
      {
        item_sku: `${category.slice(0, 3).toUpperCase()}-${10000 + index}`,
        item_name: name,
        item_category: category,
        item_unit: product.unit,
        item_price: price,
        item_cost: Math.round(price * (0.55 + this.random.next() * 0.2) * 100) / 100,
        item_on_hand: this.random.integer(0, 600),
        item_reorder_point: this.random.integer(10, 80),
        item_discontinued: this.random.chance(0.03),
        item_description: `${name}, sold by the ${product.unit}.`,
        item_images: [],
        document_tags: [category],
      },
      this.random.integer(300, 1000),
    );
  }

  /**
   * An item whose name was pasted from a supplier's web catalogue, markup and all. A
   * client shows such text as typed, never as formatting.
   */
  pastedItem(): void {
    const name = "Cable Saddle <b>Heavy Duty</b> <i>3/4 in</i>";
    this.create(
      "item",
      {
        item_sku: "ELE-19000",
        item_name: name,
        item_category: "electrical",
        item_unit: "box",
        item_price: 14.5,
        item_cost: 8.7,
        item_on_hand: 120,
        item_reorder_point: 20,
        item_discontinued: false,
        item_description: `${name}, sold by the box.`,
        item_images: [],
        document_tags: ["electrical"],
      },
      30,
    );
  }

  order(customers: { company: StoredDocument; shipTo: StoredDocument[] }[], items: StoredDocument[]): void {
    const customer = this.random.pick(customers);
    const daysAgo = Math.floor(this.random.next() ** 2 * 365);
    const orderDate = new Date(
      this.anchor - (daysAgo + 1) * dayMs + this.random.integer(13, 22) * 3600 * 1000,
    );
    const lines = [];
    for (let n = this.random.integer(1, 6); n > 0; n--) {
      const item = this.random.pick(items);
      lines.push({
        _id: seededLineId(item.id, lines.length, orderDate.getTime()),
        line_item: this.store.referenceOf(item),
        line_description: item.record.item_name,
        line_quantity: this.random.integer(1, 40),
        line_price: item.record.item_price,
      });
    }
    const total =
      Math.round(
        lines.reduce((sum, line) => sum + line.line_quantity * (line.line_price as number) * 100, 0),
      ) / 100;
    const status =
      daysAgo > 45
        ? this.random.pick(["invoiced", "invoiced", "shipped", "cancelled"])
        : this.random.pick(["draft", "open", "open", "picking", "shipped"]);
    const payments =
      status === "invoiced"
        ? [
            {
              _id: seededLineId(customer.company.id, 99, orderDate.getTime()),
              payment_date: new Date(orderDate.getTime() + 20 * dayMs).toISOString(),
              payment_method: this.random.pick(["ach", "check", "card", "wire"]),
              payment_amount: total,
              payment_cleared: true,
            },
          ]
        : [];
    const shipTo = this.random.pick(customer.shipTo);
    this.create(
      "order",
      {
        order_customer: customer.company.id,
        order_ship_to: shipTo.id,
        order_status: status,
        order_date: orderDate.toISOString(),
        order_due_date: new Date(orderDate.getTime() + this.random.integer(2, 10) * dayMs).toISOString(),
        order_po_number: this.random.chance(0.6) ? `PO-${this.random.integer(10000, 99999)}` : "",
        order_lines: lines,
        order_payments: payments,
        // An open order has a follow-up call booked for the day after it came in.
        order_follow_ups: status === "open" ? [new Date(orderDate.getTime() + dayMs).toISOString()] : [],
        order_total: total,
        order_route: ["Central region", shipTo.record.location_state, shipTo.record.location_city].map(
          (zone_title) => ({ zone_title }),
        ),
        order_time_entries: timeEntries(status, orderDate.getTime(), this.anchor, this.authors),
        order_related: [],
        order_notes: this.random.pick(this.names.order_notes),
        order_cancel_reason: status === "cancelled" ? "Customer changed plans" : "",
        document_tags: this.random.chance(0.1) ? ["rush"] : [],
      },
      daysAgo,
    );
  }
}

/**
 * Time booked on an order being picked: one finished entry with a break, and, on orders
 * that came in during the last ten days, one still running, so its duration ticks.
 */
function timeEntries(status: string, orderTime: number, anchor: number, authors: Author[]): JsonObject[] {
  if (status !== "picking") return [];
  const hour = 3600 * 1000;
  const start = orderTime + 2 * hour;
  const staff = String(authors[authors.length - 1]?.full_name ?? "Warehouse");
  const entries: JsonObject[] = [
    {
      _id: seededLineId("time0000entry", 0, start),
      time_staff: staff,
      time_in_date: new Date(start).toISOString(),
      time_out_date: new Date(start + 2.5 * hour).toISOString(),
      time_hours: 2.5,
      time_default_rate: 40,
      time_billable: true,
      time_note: "Picked and packed",
      time_breaks: [
        {
          time_in_date: new Date(start + hour).toISOString(),
          time_out_date: new Date(start + 1.25 * hour).toISOString(),
        },
      ],
    },
  ];
  if (orderTime >= anchor - 10 * 24 * hour) {
    entries.push({
      _id: seededLineId("time0000entry", 1, start),
      time_staff: staff,
      time_in_date: new Date(start + 3 * hour).toISOString(),
      time_planned_hours: 1,
      time_billable: false,
      time_note: "Loading the truck",
    });
  }
  return entries;
}

function seededLineId(parent: string, index: number, time: number): string {
  return `${parent.slice(0, 12)}${(time / 1000).toString(16).slice(-8)}${index.toString(16).padStart(4, "0")}`;
}

/**
 * Fills a new database with the demo business in one transaction. The same records
 * come out every time; their dates are placed relative to the day of seeding.
 */
export async function seedDatabase(
  db: Db,
  catalog: Catalog,
  settings: Settings,
  size: SeedSize = demoSize,
  dataRoot: string = defaultDataRoot,
): Promise<void> {
  const anchor = Math.floor(Date.now() / dayMs) * dayMs;
  const users = readSeedFile<SeedUser[]>(dataRoot, "users.json");
  const passwordHashes = await Promise.all(users.map(() => hashPassword(settings.demoPassword)));
  db.transaction(() => {
    const authors = seedUsers(db, users, passwordHashes, settings);
    const seed = new BusinessSeed(db, catalog, dataRoot, authors, anchor);
    seed.warehouses();
    const customers = Array.from({ length: size.companies }, (_, index) => seed.company(index));
    const items = Array.from({ length: size.items }, (_, index) => seed.item(index));
    for (let n = 0; n < size.orders; n++) seed.order(customers, items);
    seed.pastedItem();
    // Last, so that the records before them come out as they always have.
    seed.zones();
    seedMapLocations(db, catalog, authors[0], new Date(anchor - 400 * dayMs).toISOString());
    seedUserLists(db, authors, anchor);
    db.prepare("INSERT INTO meta (key, value) VALUES ('seeded', ?)").run(new Date().toISOString());
  })();
  // The list queries pick their indexes from table statistics; give them the real ones.
  db.exec("ANALYZE");
}
