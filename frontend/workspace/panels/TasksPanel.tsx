import { useEffect, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { DatePicker } from "../fields/DatePicker";
import {
  cardsOf,
  changeCard,
  newTaskCard,
  remindersToSave,
  shownCards,
  type TaskCard,
} from "./reminderRules";
import { StaffPicker } from "./StaffPicker";
import { usePanelOpen } from "./usePanelOpen";

export interface TasksPanelProps {
  documentId: string | null;
  entity: string | null;
}

/**
 * The record's reminders, edited in place. Nothing is sent while the panel is open: when
 * it goes (closed, replaced, or gone with its box) a changed list is saved in one request.
 */
export function TasksPanel({ documentId, entity }: TasksPanelProps) {
  const { postFetch, defaultTZ } = useConfig();
  const [cards, setCards] = useState<TaskCard[]>([]);
  const [loading, setLoading] = useState(documentId !== null);
  const open = usePanelOpen();
  // What the save on leaving reads: the latest list, whether it changed, and where it goes.
  const latest = useRef({ cards, changed: false, documentId, entity, postFetch });
  latest.current = { ...latest.current, cards, documentId, entity, postFetch };

  useEffect(() => {
    if (!documentId) return;
    postFetch<{ hits?: Rec[] }>("api/remindersFetch", { reminder_document_id: documentId }).then(
      (answer) => {
        if (!open.current) return;
        setCards(cardsOf(answer.hits));
        setLoading(false);
      },
      () => open.current && setLoading(false),
    );
  }, [documentId, postFetch, open]);

  useEffect(
    () => () => {
      const { cards: last, changed, documentId: id, entity: type, postFetch: send } = latest.current;
      const reminders = remindersToSave(last);
      if (!changed || !id || reminders.length === 0) return;
      send("api/remindersEdit", { reminders, reminder_document_id: id, reminder_entity: type }).catch(
        () => {},
      );
    },
    [],
  );

  const edit = (next: (current: TaskCard[]) => TaskCard[]) => {
    latest.current.changed = true;
    setCards(next);
  };
  const shown = shownCards(cards);
  return (
    <div className="os-tasks">
      <button
        type="button"
        className="os-btn os-panel__wide"
        disabled={loading}
        onClick={() => edit((current) => [...current, newTaskCard()])}
      >
        ADD TASK
      </button>
      {loading ? (
        <p className="os-panel__empty">Loading…</p>
      ) : shown.length === 0 ? (
        <p className="os-panel__empty">No reminders. Click "new" to add one.</p>
      ) : (
        shown.map(({ key, reminder }) => (
          <div
            key={key}
            className={`os-tasks__card${reminder._id ? "" : " os-tasks__card--unsaved"}`}
            data-unsaved={reminder._id ? undefined : ""}
          >
            <DatePicker
              name="Due Date"
              value={reminder.reminder_due_date}
              withTime
              defaultZone={defaultTZ}
              placeholder="Due Date"
              onChange={(value) => edit((current) => changeCard(current, key, { reminder_due_date: value }))}
            />
            <StaffPicker
              name="Assigned"
              placeholder="Assigned"
              value={reminder.reminder_assigned_staff}
              onChange={(staff) =>
                edit((current) => changeCard(current, key, { reminder_assigned_staff: staff }))
              }
            />
            <input
              className="sw-input os-panel__wide"
              type="text"
              aria-label="Notes"
              placeholder="Notes"
              value={String(reminder.reminder_details ?? "")}
              onChange={(event) =>
                edit((current) => changeCard(current, key, { reminder_details: event.target.value }))
              }
            />
          </div>
        ))
      )}
    </div>
  );
}
