import crypto from "node:crypto";
import type { JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import type { UserRights } from "../rights.ts";

// The lists are short pop-ups; a user with more than this sees the newest.
const listLimit = 200;

interface LinkRow {
  id: string;
  entity: string;
  document_id: string;
  message: string;
  created_by: string | null;
  created_date: string;
}

interface DocumentRow {
  id: string;
  entity: string;
  title: string | null;
  message: string | null;
  due: string | null;
  details: string | null;
}

const visibleIn = (rights: UserRights) => (row: { entity: string }) => rights.canView(row.entity);

/** The user's links shared with them, the flagged records and the reminders: pop-up lists and counters. */
export class UserLists {
  private readonly unseenLinks;
  private readonly unseenCount;
  private readonly markSeen;
  private readonly insertLink;
  private readonly flagged;
  private readonly flaggedCount;
  private readonly reminders;

  constructor(
    db: Db,
    private readonly now: () => Date = () => new Date(),
  ) {
    this.unseenLinks = db.prepare(
      `SELECT id, entity, document_id, message, created_by, created_date FROM links
       WHERE user_id = ? AND seen = 0 ORDER BY created_date DESC LIMIT ${listLimit}`,
    );
    this.unseenCount = db.prepare("SELECT count(*) AS n FROM links WHERE user_id = ? AND seen = 0");
    // The first opening is the one the sender sees.
    this.markSeen = db.prepare(
      "UPDATE links SET seen = 1, seen_date = ? WHERE id = ? AND user_id = ? AND seen = 0",
    );
    this.insertLink = db.prepare(
      `INSERT INTO links (id, user_id, entity, document_id, message, created_by, created_date)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
    );
    this.flagged = db.prepare(
      `SELECT id, entity, body ->> '$.document_title' AS title, body ->> '$.document_flag_message' AS message,
              NULL AS due, NULL AS details
       FROM documents WHERE temp = 0 AND body ->> '$.document_flagged' = 1
       ORDER BY seq DESC LIMIT ${listLimit}`,
    );
    this.flaggedCount = db.prepare(
      "SELECT count(*) AS n FROM documents WHERE temp = 0 AND body ->> '$.document_flagged' = 1",
    );
    // A reminder is a record's next reminder date, for the staff member named on it.
    this.reminders = db.prepare(
      `SELECT id, entity, body ->> '$.document_title' AS title, NULL AS message,
              body ->> '$.document_next_reminder_date' AS due,
              body ->> '$.document_next_dialogue_notes' AS details
       FROM documents
       WHERE temp = 0 AND body ->> '$.document_next_reminder_date' IS NOT NULL
         AND coalesce(body ->> '$.document_next_reminder_staff._id', body ->> '$.document_next_reminder_staff') = ?
       ORDER BY due LIMIT ${listLimit}`,
    );
  }

  links(userId: string): JsonObject[] {
    return (this.unseenLinks.all(userId) as LinkRow[]).map((row) => ({
      _id: row.id,
      link_entity: row.entity,
      link_document_id: row.document_id,
      link_message: row.message,
      created_by: row.created_by ? (JSON.parse(row.created_by) as JsonObject) : null,
      created_date: row.created_date,
    }));
  }

  linkCount(userId: string): number {
    return (this.unseenCount.get(userId) as { n: number }).n;
  }

  /** Marks one of the user's links seen (another user's link is left alone) and answers the new count. */
  linkSeen(userId: string, linkId: string): number {
    this.markSeen.run(this.now().toISOString(), linkId, userId);
    return this.linkCount(userId);
  }

  shareLink(
    toUserId: string,
    link: { entity: string; documentId: string; message: string; createdBy: JsonObject | null },
  ): void {
    this.insertLink.run(
      crypto.randomBytes(12).toString("hex"),
      toUserId,
      link.entity,
      link.documentId,
      link.message,
      link.createdBy ? JSON.stringify(link.createdBy) : null,
      this.now().toISOString(),
    );
  }

  flags(rights: UserRights): JsonObject[] {
    return (this.flagged.all() as DocumentRow[]).filter(visibleIn(rights)).map((row) => ({
      _id: row.id,
      flag_document_entity: row.entity,
      flag_document_id: row.id,
      flag_message: row.message ?? row.title ?? "",
    }));
  }

  /** Flagged records of every entity: the counter is shared by all users. */
  flagCount(): number {
    return (this.flaggedCount.get() as { n: number }).n;
  }

  reminderList(userId: string, rights: UserRights): JsonObject[] {
    return (this.reminders.all(userId) as DocumentRow[]).filter(visibleIn(rights)).map((row) => ({
      _id: row.id,
      reminder_entity: row.entity,
      reminder_document_id: row.id,
      reminder_due_date: row.due,
      reminder_details: row.details ?? row.title ?? "",
    }));
  }

  /** Reminders that are due now or earlier. */
  reminderCount(userId: string, rights: UserRights): number {
    const now = this.now().getTime();
    return this.reminderList(userId, rights).filter(
      (item) => Date.parse(String(item.reminder_due_date)) <= now,
    ).length;
  }
}
