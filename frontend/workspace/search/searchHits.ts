import { isRecord, type Rec } from "../../foundation/jsonRecord";

/** One answer of the full-text search: a record's display fields and their highlighted forms. */
export interface SearchHit extends Rec {
  id?: string;
  _id?: string;
  document_entity?: string;
  document_number?: string;
  document_title?: string;
  document_sub_title?: string;
  document_description?: string;
  document_blob_snippet?: string;
  document_tags?: unknown;
  document_model?: string;
  highlights?: unknown;
}

/** A display field of a hit: a highlighted snippet, or the plain value shown as text. */
export type HitField = { snippet: string } | { text: string };

/** The first highlight of the field, else its own value, else nothing. */
export function hitField(hit: SearchHit, field: string): HitField | undefined {
  const highlights = Array.isArray(hit.highlights) ? hit.highlights : [];
  const highlight = highlights.find((entry) => isRecord(entry) && entry.field === field);
  if (isRecord(highlight) && typeof highlight.snippet === "string") return { snippet: highlight.snippet };
  const value = hit[field];
  if (value === undefined || value === null || value === "") return undefined;
  return { text: String(value) };
}

export function hitTags(hit: SearchHit): string[] {
  return Array.isArray(hit.document_tags) ? hit.document_tags.map(String) : [];
}

/** The hits of an answer; an absent list is empty. */
export function hitsOf(answer: unknown): SearchHit[] {
  return isRecord(answer) && Array.isArray(answer.hits) ? answer.hits.filter(isRecord) : [];
}

export interface PickerSearch {
  text: string;
  entity?: string;
  parentId?: string;
  tags?: string[];
}

/** A picker's request: the trimmed text or "*", and the narrowing it has. */
export function pickerSearchBody({ text, entity, parentId, tags }: PickerSearch): Rec {
  const body: Rec = { q: text.trim() || "*" };
  if (entity) body.entity = entity;
  if (parentId) body.parentId = parentId;
  if (tags && tags.length > 0) body.tags = tags;
  return body;
}
