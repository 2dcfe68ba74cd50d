import type { Db } from "../database.ts";
import type { Author } from "../documents/store.ts";
import { staffRecord } from "../staff/staffDirectory.ts";

const hourMs = 60 * 60 * 1000;

/**
 * The pop-up lists' demo data: a few flagged orders, reminders on orders for each user (some
 * due, some ahead) and two links shared with each user. Taken from the first orders, so the
 * same records are chosen every time.
 */
export function seedUserLists(db: Db, authors: Author[], anchor: number): void {
  const orders = db
    .prepare("SELECT id FROM documents WHERE entity = 'order' AND temp = 0 ORDER BY seq LIMIT ?")
    .all(3 + authors.length * 3) as { id: string }[];
  const setFields = db.prepare("UPDATE documents SET body = json_patch(body, ?) WHERE id = ?");
  orders.slice(0, 3).forEach(({ id }, index) => {
    setFields.run(
      JSON.stringify({
        document_flagged: true,
        document_flag_message: `Check order ${index + 1} with the customer`,
      }),
      id,
    );
  });
  const insertLink = db.prepare(
    `INSERT INTO links (id, user_id, entity, document_id, message, created_by, created_date)
     VALUES (?, ?, 'order', ?, ?, ?, ?)`,
  );
  const insertReminder = db.prepare(
    `INSERT INTO reminders (id, document_id, entity, due_date, assigned_staff, details, created_date)
     VALUES (?, ?, 'order', ?, ?, ?, ?)`,
  );
  authors.forEach((author, index) => {
    const mine = orders.slice(3 + index * 3, 6 + index * 3);
    mine.forEach(({ id }, n) => {
      // The first is overdue, the second due now, the third tomorrow.
      const due = new Date(anchor + (n - 1) * 24 * hourMs + 9 * hourMs).toISOString();
      const staff = staffRecord(author);
      const details = `Follow up (${n + 1})`;
      insertReminder.run(
        `reminder-${index}-${n}`,
        id,
        due,
        JSON.stringify(staff),
        details,
        new Date(anchor).toISOString(),
      );
      // The record's next reminder, as saving its tasks would set it.
      setFields.run(
        JSON.stringify({
          document_next_reminder_date: due,
          document_next_reminder_staff: staff,
          document_next_dialogue_notes: details,
        }),
        id,
      );
    });
    const sharer = authors[(index + 1) % authors.length];
    mine.slice(0, 2).forEach(({ id }, n) => {
      insertLink.run(
        `link-${index}-${n}`,
        author.id,
        id,
        n === 0 ? "Could you look at this one?" : "",
        JSON.stringify({ user_full_name: sharer.full_name, user_code: sharer.user_code }),
        new Date(anchor - (n + 1) * hourMs).toISOString(),
      );
    });
  });
}
