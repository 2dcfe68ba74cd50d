import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { cardsOf, changeCard, newTaskCard, remindersToSave, removeCard, shownCards } from "./reminderRules";
import { TasksPanel } from "./TasksPanel";

const stored = {
  _id: "r1",
  reminder_title: "",
  reminder_due_date: "2031-05-01T09:30:00.000Z",
  reminder_assigned_staff: { _id: "u2", user_full_name: "Maya Ortiz", user_code: "MO" },
  reminder_details: "call",
};

describe("reminder rules", () => {
  it("a record without reminders starts with one new card", () => {
    const [card, ...rest] = cardsOf([]);
    expect(rest).toEqual([]);
    expect(card?.reminder).toEqual({
      _id: null,
      reminder_title: "",
      reminder_due_date: null,
      reminder_assigned_staff: null,
      reminder_details: "",
    });
  });

  it("clearing the due date removes: a stored reminder is marked, a new one dropped", () => {
    const fresh = newTaskCard();
    let cards = [...cardsOf([stored]), fresh];
    cards = changeCard(cards, fresh.key, { reminder_due_date: "2031-01-01T00:00:00.000Z" });
    cards = changeCard(cards, "r1", { reminder_due_date: null });
    expect(shownCards(cards).map((card) => card.key)).toEqual([fresh.key]);
    expect(remindersToSave(cards)).toEqual([
      { ...stored, inactive: true },
      { ...fresh.reminder, reminder_due_date: "2031-01-01T00:00:00.000Z" },
    ]);
    expect(remindersToSave(removeCard(cards, fresh.key))).toEqual([{ ...stored, inactive: true }]);
  });

  it("a new reminder with only an assignee is not sent", () => {
    const fresh = newTaskCard();
    expect(
      remindersToSave(changeCard([fresh], fresh.key, { reminder_assigned_staff: { _id: "u2" } })),
    ).toEqual([]);
  });
});

function renderTasks(hits: unknown[]) {
  const view = renderInWorkspace(<TasksPanel documentId="o1" entity="order" />, {
    postFetch: async (path) => (path === "api/remindersFetch" ? { hits } : {}),
    config: { defaultTZ: "America/New_York" },
  });
  const sent = () => view.server.mock.calls.filter(([path]) => path === "api/remindersEdit");
  return { ...view, sent };
}

describe("TasksPanel", () => {
  it("shows one empty card for a record without reminders, and closing untouched sends nothing", async () => {
    const { unmount, sent, server } = renderTasks([]);
    await screen.findByRole("textbox", { name: "Notes" });
    expect(screen.getAllByRole("textbox", { name: "Notes" })).toHaveLength(1);
    expect(server).toHaveBeenCalledWith("api/remindersFetch", { reminder_document_id: "o1" });
    unmount();
    expect(sent()).toEqual([]);
  });

  it("closing after only picking an assignee sends nothing", async () => {
    const { unmount, sent, server } = renderTasks([]);
    server.mockImplementation(async (path) =>
      path === "api/searchMaster"
        ? { hits: [{ _id: "u2", user_full_name: "Maya Ortiz", document_title: "Maya Ortiz" }] }
        : { hits: [] },
    );
    fireEvent.focus(await screen.findByRole("textbox", { name: "Assigned" }));
    fireEvent.click(await screen.findByRole("option", {}, { timeout: 2000 }));
    expect((screen.getByRole("textbox", { name: "Assigned" }) as HTMLInputElement).value).toBe("Maya Ortiz");
    unmount();
    expect(sent()).toEqual([]);
  });

  it("hides a stored reminder whose due date is cleared and sends it removed when it goes", async () => {
    const other = { ...stored, _id: "r2", reminder_details: "ship" };
    const { unmount, sent } = renderTasks([stored, other]);
    await screen.findAllByRole("textbox", { name: "Notes" });
    fireEvent.click(screen.getAllByRole("button", { name: "Clear Due Date" })[0] as Element);
    expect(
      screen.getAllByRole("textbox", { name: "Notes" }).map((input) => (input as HTMLInputElement).value),
    ).toEqual(["ship"]);
    fireEvent.change(screen.getByRole("textbox", { name: "Notes" }), { target: { value: "ship today" } });
    fireEvent.click(screen.getByRole("button", { name: "ADD TASK" }));
    act(() => unmount());
    await waitFor(() => expect(sent()).toHaveLength(1));
    expect(sent()[0]).toEqual([
      "api/remindersEdit",
      {
        reminders: [
          { ...stored, inactive: true },
          { ...other, reminder_details: "ship today" },
        ],
        reminder_document_id: "o1",
        reminder_entity: "order",
      },
    ]);
  });
});
