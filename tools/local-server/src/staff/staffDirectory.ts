import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { highlight, queryWords } from "../search/highlight.ts";

export interface StaffMember {
  id: string;
  full_name: string;
  user_code: string;
  role: string;
}

/** A staff member as records and pickers hold one (a task's assignee, a share's recipient). */
export function staffRecord(member: Pick<StaffMember, "id" | "full_name" | "user_code">): JsonObject {
  return {
    _id: member.id,
    user_full_name: member.full_name,
    user_code: member.user_code,
    document_title: member.full_name,
  };
}

const hitLimit = 20;
const maxTerms = 8;

/** The staff (the server's users), for the pickers of tasks and sharing. */
export class StaffDirectory {
  constructor(private readonly db: Db) {}

  find(id: string): StaffMember | undefined {
    return this.db.prepare("SELECT id, full_name, user_code, role FROM users WHERE id = ?").get(id) as
      | StaffMember
      | undefined;
  }

  /**
   * Staff whose name, code or e-mail has a word starting with each word of the query, in
   * name order; an empty query lists them all. Hits look like search hits of entity "staff".
   */
  search(query: string): JsonObject[] {
    const words = queryWords(query, maxTerms);
    const rows = this.db
      .prepare("SELECT id, full_name, user_code, email FROM users ORDER BY full_name, id")
      .all() as (StaffMember & { email: string })[];
    return rows
      .filter((row) => {
        const text = `${row.full_name} ${row.user_code} ${row.email}`;
        return words.every((word) => highlight(text, [word]) !== undefined);
      })
      .slice(0, hitLimit)
      .map((row) => {
        const marked = highlight(row.full_name, words);
        return {
          ...staffRecord(row),
          id: row.id,
          document_entity: "staff",
          document_sub_title: row.user_code,
          highlights: marked ? [{ field: "document_title", snippet: marked }] : [],
        };
      });
  }
}
