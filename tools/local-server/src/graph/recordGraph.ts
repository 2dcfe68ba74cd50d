import { type Catalog, isObject, type Json, type JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { referencedId } from "../documents/records.ts";
import type { DocumentStore, StoredDocument } from "../documents/store.ts";
import { badRequest } from "../http/errors.ts";
import type { UserRights } from "../rights.ts";

/** Where a record's graph starts: the record itself, as `document_graph` lists it. */
export function graphEntry(document: Pick<StoredDocument, "entity" | "id">): JsonObject {
  return { entity: document.entity, id: document.id };
}

// A graph is a side panel: a few starting records, and the newest of each kind of link.
const maxEntries = 20;
const maxIncoming = 25;
const maxRowReferences = 200;

/**
 * The records related to a record through the references they hold: the records it names
 * (its reference fields and the records its list rows carry), and the records that name it
 * (their reference fields), grouped by entity. Only records the caller may see take part.
 */
export class RecordGraph {
  constructor(
    private readonly db: Db,
    private readonly catalog: Catalog,
    private readonly documents: DocumentStore,
  ) {}

  groups(rights: UserRights, graph: Json | undefined): JsonObject[] {
    if (!Array.isArray(graph)) throw badRequest('"graph" must be a list');
    const visible = (document: StoredDocument | undefined): document is StoredDocument =>
      document !== undefined && !document.temp && rights.canView(document.entity);
    const roots: StoredDocument[] = [];
    for (const entry of graph.slice(0, maxEntries)) {
      if (!isObject(entry) || typeof entry.id !== "string") continue;
      const document = this.documents.find(entry.id);
      if (
        visible(document) &&
        document.entity === entry.entity &&
        !roots.some((root) => root.id === document.id)
      ) {
        roots.push(document);
      }
    }
    const rootIds = new Set(roots.map((root) => root.id));
    const related = roots.flatMap((root) => this.relatedIds(root));

    const groups = new Map<string, JsonObject[]>();
    const seen = new Set<string>();
    for (const id of related) {
      if (rootIds.has(id) || seen.has(id)) continue;
      seen.add(id);
      const document = this.documents.find(id);
      if (!visible(document)) continue;
      const rows = groups.get(document.entity) ?? [];
      rows.push({
        entity: document.entity,
        id: document.id,
        entity_label: this.label(document.entity),
        document_title: String(document.record.document_title ?? document.record.document_number ?? ""),
      });
      groups.set(document.entity, rows);
    }
    return [...groups].map(([entity, rows]) => ({ key: entity, label: this.label(entity), rows }));
  }

  private label(entity: string): string {
    return this.catalog.entities.get(entity)?.label ?? entity;
  }

  /** The ids the record names, then those of the records that name it. */
  private relatedIds(root: StoredDocument): string[] {
    const ids: string[] = [];
    const definition = this.documents.definition(root.entity);
    for (const key of Object.keys(definition.references)) {
      const id = referencedId(root.record[key]);
      if (id) ids.push(id);
    }
    ids.push(...rowReferences(root.record).slice(0, maxRowReferences));
    for (const other of this.catalog.entities.values()) {
      for (const [key, entity] of Object.entries(other.references)) {
        if (entity !== root.entity) continue;
        const naming = this.db
          .prepare(
            `SELECT id FROM documents WHERE entity = ? AND temp = 0 AND json_extract(body, ?) = ?
             ORDER BY seq DESC LIMIT ${maxIncoming}`,
          )
          .pluck()
          .all(other.entity, `$.${key}._id`, root.id) as string[];
        ids.push(...naming);
      }
    }
    return ids;
  }
}

/** The ids of the records that rows of the record's lists carry (an order line's item). */
function rowReferences(record: JsonObject): string[] {
  const ids: string[] = [];
  for (const list of Object.values(record)) {
    if (!Array.isArray(list)) continue;
    for (const row of list) {
      if (!isObject(row)) continue;
      for (const value of Object.values(row)) {
        const id = isObject(value) ? referencedId(value) : undefined;
        if (id) ids.push(id);
      }
    }
  }
  return ids;
}
