import crypto from "node:crypto";
import { isObject, type Json, type JsonObject } from "../catalog.ts";
import type { Db } from "../database.ts";
import { badRequest, notFound } from "../http/errors.ts";
import { type StaffDirectory, staffRecord } from "../staff/staffDirectory.ts";

// A record's tasks fit one panel; its notes hold the long texts.
const maxReminders = 200;
const detailsLengthLimit = 2_000;

interface ReminderRow {
  id: string;
  document_id: string;
  entity: string;
  due_date: string | null;
  assigned_staff: string | null;
  details: string;
}

/** One reminder of an edit, checked: what to store, or (`remove`) which stored one goes. */
export interface ReminderEdit {
  id: string | null;
  remove: boolean;
  dueDate: string | null;
  staff: JsonObject | null;
  details: string;
}

/** The record fields that show its next reminder: the earliest due one, with its assignee and notes. */
export interface NextReminder {
  document_next_reminder_date: string | null;
  document_next_reminder_staff: JsonObject | null;
  document_next_dialogue_notes: string | null;
}

function toReminder(row: ReminderRow): JsonObject {
  return {
    _id: row.id,
    reminder_title: "",
    reminder_due_date: row.due_date,
    reminder_assigned_staff: row.assigned_staff ? (JSON.parse(row.assigned_staff) as JsonObject) : null,
    reminder_details: row.details,
    reminder_document_id: row.document_id,
    reminder_entity: row.entity,
    inactive: false,
  };
}

/** A record's reminders (the tasks panel), and the record's next reminder derived from them. */
export class ReminderStore {
  constructor(
    private readonly db: Db,
    private readonly staff: StaffDirectory,
    private readonly now: () => Date = () => new Date(),
  ) {}

  /** The record's reminders, the earliest due first and those without a date last. */
  forDocument(documentId: string): JsonObject[] {
    const rows = this.db
      .prepare(
        `SELECT id, document_id, entity, due_date, assigned_staff, details FROM reminders
         WHERE document_id = ? ORDER BY due_date IS NULL, due_date, created_date, rowid`,
      )
      .all(documentId) as ReminderRow[];
    return rows.map(toReminder);
  }

  /** Checks a client's list of reminders before anything is stored. */
  parse(list: Json | undefined): ReminderEdit[] {
    if (!Array.isArray(list)) throw badRequest('"reminders" must be a list');
    if (list.length > maxReminders) throw badRequest(`A record holds at most ${maxReminders} tasks`);
    return list.map((item) => {
      if (!isObject(item)) throw badRequest("Each task must be an object");
      const id = item._id;
      if (id !== undefined && id !== null && (typeof id !== "string" || id === "")) {
        throw badRequest('A task\'s "_id" must be a text');
      }
      const details = item.reminder_details ?? "";
      if (typeof details !== "string") throw badRequest('"reminder_details" must be a text');
      if (details.length > detailsLengthLimit) {
        throw badRequest(`A task's notes hold at most ${detailsLengthLimit} characters`);
      }
      return {
        id: typeof id === "string" ? id : null,
        remove: item.inactive === true,
        dueDate: dueDateOf(item.reminder_due_date),
        staff: this.staffOf(item.reminder_assigned_staff),
        details,
      };
    });
  }

  private staffOf(value: Json | undefined): JsonObject | null {
    if (value === undefined || value === null) return null;
    const id = isObject(value) ? value._id : value;
    const member = typeof id === "string" ? this.staff.find(id) : undefined;
    if (!member) throw badRequest('"reminder_assigned_staff" names no staff member');
    // The server's own copy of the staff member, not what the client sent.
    return staffRecord(member);
  }

  /** Applies checked edits to a record's reminders; the caller runs it inside a transaction. */
  apply(documentId: string, entity: string, edits: ReminderEdit[]): void {
    const belongs = this.db.prepare("SELECT 1 FROM reminders WHERE id = ? AND document_id = ?").pluck();
    const remove = this.db.prepare("DELETE FROM reminders WHERE id = ?");
    const update = this.db.prepare(
      "UPDATE reminders SET due_date = ?, assigned_staff = ?, details = ? WHERE id = ?",
    );
    const insert = this.db.prepare(
      `INSERT INTO reminders (id, document_id, entity, due_date, assigned_staff, details, created_date)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
    );
    for (const edit of edits) {
      const staff = edit.staff ? JSON.stringify(edit.staff) : null;
      if (edit.id !== null) {
        if (!belongs.get(edit.id, documentId)) throw notFound("Task not found");
        if (edit.remove) remove.run(edit.id);
        else update.run(edit.dueDate, staff, edit.details, edit.id);
      } else if (!edit.remove) {
        const id = crypto.randomBytes(12).toString("hex");
        insert.run(id, documentId, entity, edit.dueDate, staff, edit.details, this.now().toISOString());
      }
    }
  }

  next(documentId: string): NextReminder {
    const first = this.forDocument(documentId).find((reminder) => reminder.reminder_due_date !== null);
    return {
      document_next_reminder_date: (first?.reminder_due_date as string | undefined) ?? null,
      document_next_reminder_staff: (first?.reminder_assigned_staff as JsonObject | undefined) ?? null,
      document_next_dialogue_notes: (first?.reminder_details as string | undefined) || null,
    };
  }
}

/** A due date as an ISO instant, or none. */
function dueDateOf(value: Json | undefined): string | null {
  if (value === undefined || value === null || value === "") return null;
  const time = typeof value === "string" ? Date.parse(value) : Number.NaN;
  if (!Number.isFinite(time)) throw badRequest('"reminder_due_date" must be a date and time');
  return new Date(time).toISOString();
}
