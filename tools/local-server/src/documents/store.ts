import crypto from "node:crypto";
import {
  type Catalog,
  type EntityDefinition,
  isObject,
  type Json,
  type JsonObject,
  type LookupDefinition,
} from "../catalog.ts";
import type { Db } from "../database.ts";
import { badRequest, notFound } from "../http/errors.ts";
import { ListValues } from "../lookups/listValues.ts";
import {
  changedKeys,
  mergeEdit,
  referencedId,
  resolveTemplate,
  valueAtPath,
  withSavedRowIds,
} from "./records.ts";

export interface StoredDocument {
  seq: number;
  id: string;
  entity: string;
  temp: boolean;
  revision: number;
  record: JsonObject;
}

export interface Author {
  id: string;
  full_name: string;
  user_code: string;
}

export interface SaveResult {
  record: JsonObject;
  /** The fields that differ from what was stored before, with their new values (null when removed). */
  patch: JsonObject;
  /** The record was new (`temp`) before this save. */
  firstSave: boolean;
}

/** A record put at the front of its parent's list: the parent, the list, the row and the parent's save. */
export interface ParentListing {
  parent: StoredDocument;
  listKey: string;
  row: JsonObject;
  saved: SaveResult;
}

// Keys the server owns: a client may send them back but never changes them.
const serverKeys = [
  "_id",
  "document_entity",
  "document_number",
  "document_revision",
  "created_date",
  "created_by",
  "temp",
];
const viewOnlyKeys = ["box_config", "box_ref"];

function randomId(): string {
  return crypto.randomBytes(12).toString("hex");
}

function textOf(value: Json | undefined): string {
  if (value === undefined || value === null) return "";
  if (Array.isArray(value)) return value.map(textOf).filter(Boolean).join(" ");
  if (typeof value === "object") return textOf(value.document_title ?? value.document_number ?? null);
  return String(value);
}

function clientFields(record: JsonObject): JsonObject {
  const fields: JsonObject = {};
  for (const [key, value] of Object.entries(record)) {
    if (key.startsWith("meta__") || viewOnlyKeys.includes(key) || serverKeys.includes(key)) continue;
    fields[key] = value;
  }
  return fields;
}

interface DocumentRow {
  seq: number;
  id: string;
  entity: string;
  temp: number;
  revision: number;
  body: string;
}

function fromRow(row: DocumentRow): StoredDocument {
  return {
    seq: row.seq,
    id: row.id,
    entity: row.entity,
    temp: row.temp === 1,
    revision: row.revision,
    record: JSON.parse(row.body) as JsonObject,
  };
}

export class DocumentStore {
  private readonly selectById;
  private readonly insertRow;
  private readonly updateRow;
  private readonly insertHistory;
  private readonly selectHistory;
  private readonly deleteSearch;
  private readonly insertSearch;
  private readonly nextNumber;

  private readonly listValues: ListValues;

  constructor(
    db: Db,
    private readonly catalog: Catalog,
    private readonly newId: () => string = randomId,
    private readonly now: () => Date = () => new Date(),
  ) {
    this.listValues = new ListValues(db, catalog);
    this.selectById = db.prepare("SELECT seq, id, entity, temp, revision, body FROM documents WHERE id = ?");
    this.insertRow = db.prepare(
      "INSERT INTO documents (id, entity, temp, revision, parent_id, body) VALUES (?, ?, ?, 1, ?, ?)",
    );
    this.updateRow = db.prepare(
      "UPDATE documents SET temp = ?, revision = ?, parent_id = ?, body = ? WHERE seq = ?",
    );
    this.insertHistory = db.prepare(
      "INSERT OR REPLACE INTO document_history (document_id, revision, body, saved_at, saved_by) VALUES (?, ?, ?, ?, ?)",
    );
    this.selectHistory = db.prepare(
      "SELECT body FROM document_history WHERE document_id = ? AND revision = ?",
    );
    this.deleteSearch = db.prepare("DELETE FROM search_index WHERE rowid = ?");
    this.insertSearch = db.prepare(
      `INSERT INTO search_index (rowid, document_number, document_title, document_sub_title, document_description, document_blob)
       VALUES (?, ?, ?, ?, ?, ?)`,
    );
    this.nextNumber = db.prepare(
      `INSERT INTO number_counters (entity, next) VALUES (?, ?)
       ON CONFLICT (entity) DO UPDATE SET next = next + 1 RETURNING next`,
    );
  }

  definition(entity: string): EntityDefinition {
    const definition = this.catalog.entities.get(entity);
    if (!definition) throw notFound(`Unknown entity "${entity}"`);
    return definition;
  }

  find(id: string): StoredDocument | undefined {
    const row = this.selectById.get(id) as DocumentRow | undefined;
    return row ? fromRow(row) : undefined;
  }

  /** The record with the box configuration that lays it out. */
  withBoxConfig(document: StoredDocument): JsonObject {
    return {
      ...document.record,
      box_config: { workspaceSchema: this.definition(document.entity).workspaceSchema },
    };
  }

  /** The fields of a record that another record keeps when it refers to it. */
  referenceOf(document: StoredDocument): JsonObject {
    const reference: JsonObject = {};
    for (const key of this.definition(document.entity).reference_keys) {
      if (document.record[key] !== undefined) reference[key] = document.record[key];
    }
    return reference;
  }

  /** The fields a lookup list row shows. */
  rowOf(record: JsonObject, lookup: LookupDefinition): JsonObject {
    const row: JsonObject = {};
    for (const key of lookup.rowKeys) if (record[key] !== undefined) row[key] = record[key];
    return row;
  }

  /** The row that lists a record in its parent's list (`parent_list` of its entity, which must have one). */
  parentListRow(document: StoredDocument): JsonObject {
    const list = this.definition(document.entity).parent_list;
    if (!list) throw new Error(`${document.entity} records are listed in no parent's list`);
    const row: JsonObject = { _id: document.id, document_entity: document.entity };
    for (const key of list.row_keys) if (document.record[key] !== undefined) row[key] = document.record[key];
    return row;
  }

  /**
   * Puts a record at the front of its parent's list, unless the list holds it already: what
   * follows a record's first save. The caller runs it inside that save's transaction.
   */
  listInParent(document: StoredDocument, author: Author): ParentListing | undefined {
    const definition = this.definition(document.entity);
    const listKey = definition.parent_list?.key;
    const parentId = this.parentId(definition, document.record);
    const parent = parentId === undefined ? undefined : this.find(parentId);
    if (!listKey || !parent) return undefined;
    const current = parent.record[listKey];
    const list = Array.isArray(current) ? current : [];
    if (list.some((entry) => isObject(entry) && entry._id === document.id)) return undefined;
    const row = this.parentListRow(document);
    const saved = this.save(parent, { ...parent.record, [listKey]: [row, ...list] }, author);
    return { parent, listKey, row, saved };
  }

  /** The list row of a record of any entity; one without a lookup gets its display fields. */
  rowFor(entity: string, record: JsonObject): JsonObject {
    const lookup = this.catalog.lookups.get(entity);
    if (lookup) return this.rowOf(record, lookup);
    const { _id, document_number, document_title, document_sub_title } = record;
    return { _id, document_number, document_title, document_sub_title: document_sub_title ?? null };
  }

  /** Creates a record; `temp` marks one made for a "new" control that has not been saved yet. */
  create(
    entity: string,
    fields: JsonObject,
    author: Author | undefined,
    options: { temp: boolean; createdDate?: string },
  ): StoredDocument {
    const definition = this.definition(entity);
    const number = this.nextNumber.get(entity, definition.number_start) as { next: number };
    const record: JsonObject = {
      ...definition.new_document,
      ...this.expandReferences(definition, clientFields(fields)),
      _id: this.newId(),
      document_entity: entity,
      document_number: `${definition.number_prefix}${number.next}`,
      document_revision: 1,
      created_date: options.createdDate ?? this.now().toISOString(),
      created_by: author ? { user_full_name: author.full_name, user_code: author.user_code } : null,
      temp: options.temp,
    };
    this.deriveDisplayFields(definition, record);
    const info = this.insertRow.run(
      record._id,
      entity,
      options.temp ? 1 : 0,
      this.parentId(definition, record) ?? null,
      JSON.stringify(record),
    );
    const document = {
      seq: Number(info.lastInsertRowid),
      id: record._id as string,
      entity,
      temp: options.temp,
      revision: 1,
      record,
    };
    this.index(document);
    return document;
  }

  /** Saves a client's copy of a record; the caller runs it inside a transaction. */
  save(stored: StoredDocument, incoming: JsonObject, author: Author): SaveResult {
    const definition = this.definition(stored.entity);
    let fields = clientFields(incoming);
    const basedOn = incoming.document_revision;
    if (typeof basedOn === "number" && basedOn < stored.revision) {
      const base = this.selectHistory.get(stored.id, basedOn) as { body: string } | undefined;
      if (base) fields = mergeEdit(clientFields(JSON.parse(base.body)), clientFields(stored.record), fields);
    }
    const revision = stored.revision + 1;
    const record: JsonObject = {
      ...this.expandReferences(definition, withSavedRowIds(fields, this.newId)),
      _id: stored.id,
      document_entity: stored.entity,
      document_number: stored.record.document_number,
      document_revision: revision,
      created_date: stored.record.created_date,
      created_by: stored.record.created_by,
      temp: false,
    };
    this.deriveDisplayFields(definition, record);
    this.insertHistory.run(stored.id, stored.revision, JSON.stringify(stored.record), Date.now(), author.id);
    this.updateRow.run(
      0,
      revision,
      this.parentId(definition, record) ?? null,
      JSON.stringify(record),
      stored.seq,
    );
    this.index({ ...stored, temp: false, revision, record });
    const patch: JsonObject = {};
    for (const key of changedKeys(stored.record, record)) patch[key] = record[key] ?? null;
    return { record, patch, firstSave: stored.temp };
  }

  private deriveDisplayFields(definition: EntityDefinition, record: JsonObject): void {
    for (const [key, template] of Object.entries(definition.document_fields)) {
      const value = resolveTemplate(template, record);
      record[key] = typeof value === "string" ? value.replace(/^[\s,·-]+|[\s,·-]+$/g, "") : (value ?? null);
    }
  }

  private parentId(definition: EntityDefinition, record: JsonObject): string | undefined {
    return definition.parent_key ? referencedId(valueAtPath(record, definition.parent_key)) : undefined;
  }

  /**
   * A reference, given as the id or as a record carrying its `_id`, becomes the referenced
   * record's reference fields as stored now: nothing else the client sent with it is kept.
   */
  private expandReferences(definition: EntityDefinition, fields: JsonObject): JsonObject {
    for (const [key, entity] of Object.entries(definition.references)) {
      const value = fields[key];
      if (value === undefined || value === null) continue;
      if (value === "") {
        fields[key] = null;
        continue;
      }
      const id = referencedId(value);
      const target = id === undefined ? undefined : this.find(id);
      if (!target || target.entity !== entity) throw badRequest(`"${key}" names no ${entity} record`);
      fields[key] = this.referenceOf(target);
    }
    return fields;
  }

  private index(document: StoredDocument): void {
    const { record } = document;
    const definition = this.definition(document.entity);
    this.listValues.write(document.seq, document.entity, JSON.stringify(record), document.temp);
    this.deleteSearch.run(document.seq);
    if (document.temp) return;
    this.insertSearch.run(
      document.seq,
      textOf(record.document_number),
      textOf(record.document_title),
      textOf(record.document_sub_title),
      textOf(record.document_description),
      definition.search_blob
        .map((key) => textOf(valueAtPath(record, key)))
        .filter(Boolean)
        .join(" · "),
    );
  }
}
