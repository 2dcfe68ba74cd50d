import type { Rec } from "../../foundation/jsonRecord";

/** A reminder card of the tasks panel: the reminder, and a key of its own while it has no `_id`. */
export interface TaskCard {
  key: string;
  reminder: Rec;
}

let unsavedCount = 0;

export function newTaskCard(): TaskCard {
  unsavedCount += 1;
  return {
    key: `new-${unsavedCount}`,
    reminder: {
      _id: null,
      reminder_title: "",
      reminder_due_date: null,
      reminder_assigned_staff: null,
      reminder_details: "",
    },
  };
}

const isStored = (reminder: Rec) => reminder._id !== null && reminder._id !== undefined;

/** The cards of the fetched reminders, or one new card when there are none. */
export function cardsOf(hits: unknown): TaskCard[] {
  const reminders = Array.isArray(hits) ? (hits as Rec[]) : [];
  if (reminders.length === 0) return [newTaskCard()];
  return reminders.map((reminder, index) => ({ key: String(reminder._id ?? `hit-${index}`), reminder }));
}

/** The cards shown: those not marked for removal. */
export function shownCards(cards: TaskCard[]): TaskCard[] {
  return cards.filter((card) => card.reminder.inactive !== true);
}

/** Changes one card's reminder; a cleared due date removes it. */
export function changeCard(cards: TaskCard[], key: string, fields: Rec): TaskCard[] {
  if ("reminder_due_date" in fields && !fields.reminder_due_date) return removeCard(cards, key);
  return cards.map((card) =>
    card.key === key ? { ...card, reminder: { ...card.reminder, ...fields } } : card,
  );
}

/** A stored reminder is marked for removal; an unsaved one is dropped. */
export function removeCard(cards: TaskCard[], key: string): TaskCard[] {
  return cards.flatMap((card) => {
    if (card.key !== key) return [card];
    return isStored(card.reminder) ? [{ ...card, reminder: { ...card.reminder, inactive: true } }] : [];
  });
}

/** What a save sends: stored reminders (removals too) and new ones with a due date. */
export function remindersToSave(cards: TaskCard[]): Rec[] {
  return cards
    .map((card) => card.reminder)
    .filter((reminder) => isStored(reminder) || !!reminder.reminder_due_date);
}
