import type { JsonObject } from '../catalog.ts';
import type { Db } from '../database.ts';
import type { UserRights } from '../rights.ts';

export interface SearchRequest {
  q: string;
  entity?: string;
  parentId?: string;
  tags: string[];
}

const displayFields = ['document_number', 'document_title', 'document_sub_title', 'document_description'] as const;
const hitLimit = 20;
const maxTerms = 8;

/**
 * The query text as an FTS5 expression: each word becomes a quoted prefix term,
 * all of which must match. Words are letters and digits only, so nothing the user
 * types can change the expression's syntax.
 */
export function ftsQuery(text: string): string | undefined {
  const words = (text.match(/[\p{L}\p{N}]+/gu) ?? []).slice(0, maxTerms);
  return words.length === 0 ? undefined : words.map((word) => `"${word}"*`).join(' ');
}

interface HitRow {
  id: string;
  entity: string;
  body: string;
  document_number_mark: string | null;
  document_title_mark: string | null;
  document_sub_title_mark: string | null;
  document_description_mark: string | null;
  blob_snippet: string | null;
}

export class SearchService {
  constructor(private readonly db: Db) {}

  search(rights: UserRights, request: SearchRequest): JsonObject[] {
    const entities = request.entity ? rights.visibleEntities.filter((e) => e === request.entity) : rights.visibleEntities;
    if (entities.length === 0) return [];
    const match = ftsQuery(request.q);
    const conditions = [`d.entity IN (SELECT value FROM json_each(?))`, 'd.temp = 0'];
    const params: (string | number)[] = [JSON.stringify(entities)];
    if (request.parentId) {
      conditions.push('d.parent_id = ?');
      params.push(request.parentId);
    }
    if (request.tags.length > 0) {
      conditions.push(
        `(SELECT count(DISTINCT t.value) FROM json_each(d.body, '$.document_tags') t
          WHERE t.value IN (SELECT value FROM json_each(?))) = ?`,
      );
      params.push(JSON.stringify(request.tags), new Set(request.tags).size);
    }
    const rows = match ? this.ranked(match, conditions, params) : this.unranked(conditions, params);
    return rows.map((row) => this.hit(row));
  }

  private ranked(match: string, conditions: string[], params: (string | number)[]): HitRow[] {
    const marks = displayFields
      .map((field, column) => `highlight(search_index, ${column}, '<mark>', '</mark>') AS ${field}_mark`)
      .join(', ');
    return this.db
      .prepare(
        `SELECT d.id, d.entity, d.body, ${marks},
                snippet(search_index, 4, '<mark>', '</mark>', '…', 12) AS blob_snippet
         FROM search_index JOIN documents d ON d.seq = search_index.rowid
         WHERE search_index MATCH ? AND ${conditions.join(' AND ')}
         ORDER BY bm25(search_index, 10.0, 5.0, 2.0, 1.0, 1.0), d.seq DESC
         LIMIT ${hitLimit}`,
      )
      .all(match, ...params) as HitRow[];
  }

  /** An empty or "*" query lists records in title order, as pickers expect before anything is typed. */
  private unranked(conditions: string[], params: (string | number)[]): HitRow[] {
    return this.db
      .prepare(
        `SELECT d.id, d.entity, d.body FROM documents d
         WHERE ${conditions.join(' AND ')}
         ORDER BY json_extract(d.body, '$.document_title'), d.seq LIMIT ${hitLimit}`,
      )
      .all(...params) as HitRow[];
  }

  private hit(row: HitRow): JsonObject {
    const record = JSON.parse(row.body) as JsonObject;
    const highlights: JsonObject[] = [];
    for (const field of displayFields) {
      const marked = row[`${field}_mark`];
      if (marked && marked.includes('<mark>')) highlights.push({ field, snippet: marked });
    }
    const hit: JsonObject = {
      id: row.id,
      _id: row.id,
      document_entity: row.entity,
      document_model: row.entity,
      document_tags: Array.isArray(record.document_tags) ? record.document_tags : [],
      highlights,
    };
    for (const field of displayFields) if (record[field] !== undefined) hit[field] = record[field];
    if (row.blob_snippet && row.blob_snippet.includes('<mark>')) hit.document_blob_snippet = row.blob_snippet;
    return hit;
  }
}
