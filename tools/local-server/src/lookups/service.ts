import crypto from "node:crypto";
import type { Catalog, Json, JsonObject, LookupDefinition } from "../catalog.ts";
import { isObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { deepEqual } from "../documents/records.ts";
import type { DocumentStore } from "../documents/store.ts";
import { badRequest, notFound } from "../http/errors.ts";
import type { UserRights } from "../rights.ts";
import { filterConditions, normalizeFilter, type SqlValue, sortOf } from "./filters.ts";
import { entityCondition, listOrderIndex } from "./listValues.ts";

export interface LookupUser {
  id: string;
  rights: UserRights;
}

interface StoredLookup {
  doc: JsonObject;
  filter: JsonObject;
  definition: LookupDefinition;
}

interface LookupRow {
  body: string;
  filter: string;
}

// Up to this many matches, sorting them costs less than walking the whole list in order.
export const sortedMatchLimit = 2000;

function pageOf(value: Json | undefined): number {
  if (value === undefined || value === null) return 0;
  if (typeof value !== "number" || !Number.isInteger(value) || value < 0) {
    throw badRequest('"lookup_page" must be a whole number from 0');
  }
  return value;
}

export class LookupService {
  constructor(
    private readonly db: Db,
    private readonly catalog: Catalog,
    private readonly documents: DocumentStore,
  ) {}

  private definitionFor(user: LookupUser, entity: Json | undefined): LookupDefinition {
    const definition = typeof entity === "string" ? this.catalog.lookups.get(entity) : undefined;
    if (!definition || !user.rights.canView(definition.lookup_entity)) {
      throw notFound(`No lookup for entity "${String(entity)}"`);
    }
    return definition;
  }

  private load(row: LookupRow | undefined, user: LookupUser): StoredLookup | undefined {
    if (!row) return undefined;
    const doc = JSON.parse(row.body) as JsonObject;
    return {
      doc,
      filter: JSON.parse(row.filter) as JsonObject,
      definition: this.definitionFor(user, doc.lookup_entity),
    };
  }

  /** The user's stored lookup named by a lookup document, or by its section and entity (created on first use). */
  private resolve(user: LookupUser, requested: Json | undefined): StoredLookup {
    if (!isObject(requested)) throw badRequest('"lookup" must be an object');
    if (requested._id !== undefined) {
      if (typeof requested._id !== "string") throw badRequest('"lookup._id" must be a text');
      const row = this.db
        .prepare("SELECT body, filter FROM lookups WHERE id = ? AND user_id = ?")
        .get(requested._id, user.id);
      const found = this.load(row as LookupRow | undefined, user);
      if (!found) throw notFound("Lookup not found");
      return found;
    }
    const definition = this.definitionFor(user, requested.lookup_entity);
    const section = typeof requested.lookup_section === "string" ? requested.lookup_section : "";
    const row = this.db
      .prepare("SELECT body, filter FROM lookups WHERE user_id = ? AND section = ? AND entity = ?")
      .get(user.id, section, definition.lookup_entity) as LookupRow | undefined;
    const existing = this.load(row, user);
    if (existing) return existing;
    const doc: JsonObject = {
      _id: crypto.randomBytes(12).toString("hex"),
      lookup_section: section,
      lookup_entity: definition.lookup_entity,
      lookup_title: definition.lookup_title,
      lookup_page: 0,
      lookup_view_style: String(definition.quorvelViewTypes[0]?.quorvel_view_style ?? "table_view"),
    };
    this.db
      .prepare("INSERT INTO lookups (id, user_id, section, entity, body, filter) VALUES (?, ?, ?, ?, ?, ?)")
      .run(doc._id, user.id, section, definition.lookup_entity, JSON.stringify(doc), "{}");
    return { doc, filter: {}, definition };
  }

  private store(lookup: StoredLookup): void {
    this.db
      .prepare(
        "UPDATE lookups SET body = @body, filter = @filter WHERE id = @id AND (body IS NOT @body OR filter IS NOT @filter)",
      )
      .run({
        body: JSON.stringify(lookup.doc),
        filter: JSON.stringify(lookup.filter),
        id: lookup.doc._id as string,
      });
  }

  private where(lookup: StoredLookup): { sql: string; params: SqlValue[] } {
    const conditions = [
      { sql: entityCondition(lookup.definition), params: [] as SqlValue[] },
      ...filterConditions(lookup.definition, lookup.filter),
    ];
    return { sql: conditions.map((c) => c.sql).join(" AND "), params: conditions.flatMap((c) => c.params) };
  }

  private count(lookup: StoredLookup): number {
    const where = this.where(lookup);
    return (
      this.db.prepare(`SELECT count(*) AS n FROM list_values WHERE ${where.sql}`).get(...where.params) as {
        n: number;
      }
    ).n;
  }

  private pageCount(lookup: StoredLookup, hits: number): number {
    return Math.ceil(hits / lookup.definition.page_size);
  }

  /** A page past the end shows the last page (a filter or a deletion may have shortened the list). */
  private clampPage(lookup: StoredLookup, page: number, pages: number): void {
    lookup.doc.lookup_page = Math.min(page, Math.max(pages - 1, 0));
  }

  /**
   * Many matches are read by walking the index that holds the rows in list order, testing
   * the filters inside it, so that no page sorts thousands of rows; few matches are better
   * found through a filter's own index and sorted, which the planner chooses by itself.
   */
  private hits(lookup: StoredLookup, hitsCount: number): JsonObject[] {
    const where = this.where(lookup);
    const size = lookup.definition.page_size;
    const sort = sortOf(lookup.definition, lookup.filter);
    const inListOrder =
      hitsCount > sortedMatchLimit ? `INDEXED BY ${listOrderIndex(lookup.definition, sort.path)}` : "";
    const seqs = this.db
      .prepare(
        `SELECT seq FROM list_values ${inListOrder} WHERE ${where.sql} ORDER BY ${sort.sql} LIMIT ? OFFSET ?`,
      )
      .pluck()
      .all(...where.params, size, (lookup.doc.lookup_page as number) * size) as number[];
    const bodies = new Map(
      (
        this.db
          .prepare("SELECT seq, body FROM documents WHERE seq IN (SELECT value FROM json_each(?))")
          .all(JSON.stringify(seqs)) as { seq: number; body: string }[]
      ).map((row) => [row.seq, row.body]),
    );
    return seqs.flatMap((seq) => {
      const body = bodies.get(seq);
      return body === undefined
        ? []
        : [this.documents.rowOf(JSON.parse(body) as JsonObject, lookup.definition)];
    });
  }

  get(user: LookupUser, requested: Json | undefined): JsonObject {
    const lookup = this.resolve(user, requested);
    const hitsCount = this.count(lookup);
    const pages = this.pageCount(lookup, hitsCount);
    this.clampPage(lookup, pageOf((requested as JsonObject).lookup_page), pages);
    // One commit for both, and none when the user reads the page they were on.
    this.db.transaction(() => {
      this.store(lookup);
      this.db
        .prepare("UPDATE users SET last_lookup_id = ? WHERE id = ? AND last_lookup_id IS NOT ?")
        .run(lookup.doc._id, user.id, lookup.doc._id);
    })();
    const { definition } = lookup;
    return {
      lookupDoc: lookup.doc,
      filterDoc: lookup.filter,
      tableColumns: definition.tableColumns,
      tableFilters: definition.tableFilters,
      tableSortings: definition.tableSortings,
      tableReports: definition.tableReports,
      quorvelViewTypes: definition.quorvelViewTypes,
      results: { hits: this.hits(lookup, hitsCount), hits_pages: pages, hits_count: hitsCount },
    };
  }

  page(user: LookupUser, requested: Json | undefined): JsonObject {
    const lookup = this.resolve(user, requested);
    const page = pageOf((requested as JsonObject).lookup_page);
    this.clampPage(lookup, page, this.pageCount(lookup, this.count(lookup)));
    this.store(lookup);
    return { lookupDoc: lookup.doc };
  }

  update(user: LookupUser, requested: Json | undefined, filter: JsonObject, clear: boolean): JsonObject {
    const lookup = this.resolve(user, requested);
    const next = clear ? {} : normalizeFilter(lookup.definition, filter);
    if (deepEqual(next, lookup.filter)) return { lookupDoc: lookup.doc, no_changes: true };
    lookup.filter = next;
    lookup.doc.lookup_page = 0;
    this.store(lookup);
    return { lookupDoc: lookup.doc, no_changes: false };
  }

  setViewStyle(user: LookupUser, lookupId: string, viewStyle: string): JsonObject {
    const lookup = this.resolve(user, { _id: lookupId });
    const offered = lookup.definition.quorvelViewTypes.some((type) => type.quorvel_view_style === viewStyle);
    if (!offered) throw badRequest(`This lookup offers no view style "${viewStyle}"`);
    lookup.doc.lookup_view_style = viewStyle;
    this.store(lookup);
    return { lookupDoc: lookup.doc };
  }

  /** The lookup the user had open last, so that the workspace reopens where it was. */
  lastLookup(userId: string): JsonObject {
    const row = this.db
      .prepare("SELECT l.body FROM users u JOIN lookups l ON l.id = u.last_lookup_id WHERE u.id = ?")
      .get(userId) as { body: string } | undefined;
    return row ? (JSON.parse(row.body) as JsonObject) : {};
  }
}
