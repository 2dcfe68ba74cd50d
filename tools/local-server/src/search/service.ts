import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import type { UserRights } from "../rights.ts";
import { highlight, queryWords, snippet } from "./highlight.ts";

export interface SearchRequest {
  q: string;
  entity?: string;
  parentId?: string;
  tags: string[];
}

const displayFields = [
  "document_number",
  "document_title",
  "document_sub_title",
  "document_description",
] as const;
const hitLimit = 20;
const maxTerms = 8;

/**
 * The query text as an FTS5 expression: each word becomes a quoted prefix term,
 * all of which must match. Words are letters and digits only, so nothing the user
 * types can change the expression's syntax.
 */
export function ftsQuery(words: string[]): string | undefined {
  return words.length === 0 ? undefined : words.map((word) => `"${word}"*`).join(" ");
}

interface HitRow {
  id: string;
  entity: string;
  body: string;
  blob: string | null;
}

export class SearchService {
  constructor(private readonly db: Db) {}

  search(rights: UserRights, request: SearchRequest): JsonObject[] {
    const entities = request.entity
      ? rights.visibleEntities.filter((e) => e === request.entity)
      : rights.visibleEntities;
    if (entities.length === 0) return [];
    const words = queryWords(request.q, maxTerms);
    const match = ftsQuery(words);
    const conditions = [`d.entity IN (SELECT value FROM json_each(?))`, "d.temp = 0"];
    const params: (string | number)[] = [JSON.stringify(entities)];
    if (request.parentId) {
      conditions.push("d.parent_id = ?");
      params.push(request.parentId);
    }
    if (request.tags.length > 0) {
      conditions.push(
        `(SELECT count(DISTINCT t.value) FROM json_each(d.body, '$.document_tags') t
          WHERE t.value IN (SELECT value FROM json_each(?))) = ?`,
      );
      params.push(JSON.stringify(request.tags), new Set(request.tags).size);
    }
    const seqs = match ? this.ranked(match, conditions, params) : this.unranked(conditions, params);
    return this.rows(seqs).map((row) => this.hit(row, words));
  }

  private ranked(match: string, conditions: string[], params: (string | number)[]): number[] {
    return this.db
      .prepare(
        `SELECT d.seq FROM search_index JOIN documents d ON d.seq = search_index.rowid
         WHERE search_index MATCH ? AND ${conditions.join(" AND ")}
         ORDER BY bm25(search_index, 10.0, 5.0, 2.0, 1.0, 1.0), d.seq DESC
         LIMIT ${hitLimit}`,
      )
      .pluck()
      .all(match, ...params) as number[];
  }

  /** An empty or "*" query lists records in title order, as pickers expect before anything is typed. */
  private unranked(conditions: string[], params: (string | number)[]): number[] {
    return this.db
      .prepare(
        `SELECT d.seq FROM documents d WHERE ${conditions.join(" AND ")}
         ORDER BY json_extract(d.body, '$.document_title'), d.seq LIMIT ${hitLimit}`,
      )
      .pluck()
      .all(...params) as number[];
  }

  private rows(seqs: number[]): HitRow[] {
    const rows = this.db
      .prepare(
        `SELECT d.seq, d.id, d.entity, d.body,
                (SELECT document_blob FROM search_index WHERE rowid = d.seq) AS blob
         FROM documents d WHERE d.seq IN (SELECT value FROM json_each(?))`,
      )
      .all(JSON.stringify(seqs)) as (HitRow & { seq: number })[];
    const bySeq = new Map(rows.map((row) => [row.seq, row]));
    return seqs.flatMap((seq) => bySeq.get(seq) ?? []);
  }

  private hit(row: HitRow, words: string[]): JsonObject {
    const record = JSON.parse(row.body) as JsonObject;
    const hit: JsonObject = {
      id: row.id,
      _id: row.id,
      document_entity: row.entity,
      document_model: row.entity,
      document_tags: Array.isArray(record.document_tags) ? record.document_tags : [],
      highlights: [],
    };
    const highlights: JsonObject[] = [];
    for (const field of displayFields) {
      const value = record[field];
      if (value === undefined) continue;
      hit[field] = value;
      const marked = typeof value === "string" ? highlight(value, words) : undefined;
      if (marked) highlights.push({ field, snippet: marked });
    }
    hit.highlights = highlights;
    const passage = row.blob ? snippet(row.blob, words) : undefined;
    if (passage) hit.document_blob_snippet = passage;
    return hit;
  }
}
