import { fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { DocumentFooterBar, type DocumentFooterBarProps } from "./DocumentFooterBar";
import { footerMenuItems, notePreview, taskButton } from "./footerTexts";

const now = new Date("2026-03-10T12:00:00Z");
const minutes = (n: number) => new Date(now.getTime() + n * 60_000).toISOString();
const maya = { user_id: "u2", user_full_name: "Maya Ortiz" };

describe("footer texts", () => {
  it.each([
    ["nobody holds the lock", undefined, ["Snapshots", "Graph", "Flags", "Share", "Lock"]],
    [
      "the user holds it",
      { user_id: "u1", user_full_name: "Me" },
      ["Snapshots", "Graph", "Flags", "Share", "Unlock"],
    ],
    ["another user holds it", maya, ["Snapshots", "Graph", "Flags", "Share"]],
  ])("the menu when %s", (_name, lock, labels) => {
    expect(footerMenuItems(lock, "u1").map((item) => item.label)).toEqual(labels);
  });

  it.each([
    [
      "a 20-character note is cut to 15 and …",
      { dialogue_html: "abcdefghijklmnopqrst", created_by: { user_code: "AQ" }, created_date: minutes(-5) },
      { head: "AQ 5m:", text: "abcdefghijklmno…" },
    ],
    [
      "a 15-character note is whole",
      { dialogue_html: "abcdefghijklmno", created_date: minutes(-90) },
      { head: "? 1h:", text: "abcdefghijklmno" },
    ],
    [
      "the cut counts characters: an emoji is never split",
      {
        dialogue_html: "ready 📦📦📦📦📦📦📦📦📦📦",
        created_by: { user_code: "MO" },
        created_date: minutes(-5),
      },
      { head: "MO 5m:", text: "ready 📦📦📦📦📦📦📦📦📦…" },
    ],
    [
      "markup is text",
      { dialogue_html: "<b>x</b>", created_by: { user_code: "" }, created_date: minutes(0) },
      { head: "? now:", text: "<b>x</b>" },
    ],
  ])("%s", (_name, note, expected) => {
    expect(notePreview(note, now)).toEqual(expected);
  });

  it.each([
    [
      "due in 10½ minutes is soon",
      { date: minutes(10.5), assignedUser: { user_code: "MO" } },
      false,
      { text: "MO: 10m", tone: "soon" },
    ],
    [
      "90 minutes past due is overdue",
      { date: minutes(-90), assignedUser: null },
      false,
      { text: "-1.5h", tone: "overdue" },
    ],
    [
      "a date further ahead is set",
      { date: minutes(3 * 24 * 60), assignedUser: { user_code: "AQ" } },
      false,
      { text: "AQ: 3d", tone: "set" },
    ],
    [
      "an open panel wins over the date",
      { date: minutes(-90), assignedUser: null },
      true,
      { text: "-1.5h", tone: "open" },
    ],
    [
      "no date reads add task, whoever is assigned",
      { date: null, assignedUser: { user_code: "MO" } },
      false,
      { text: "add task", tone: "faded" },
    ],
    ["no reminder at all", undefined, false, { text: "add task", tone: "faded" }],
  ])("the task button: %s", (_name, reminder, open, expected) => {
    expect(taskButton(reminder, open, now)).toEqual(expected);
  });
});

function renderFooter(
  props: Partial<DocumentFooterBarProps> = {},
  config = {},
  postFetch?: () => Promise<unknown>,
) {
  const onTogglePanel = vi.fn();
  const onClosePanel = vi.fn();
  const view = renderInWorkspace(
    <DocumentFooterBar
      documentId="o1"
      openPanel={null}
      onTogglePanel={onTogglePanel}
      onClosePanel={onClosePanel}
      inactive={false}
      temp={false}
      canFiles
      uploads={0}
      reminder={undefined}
      flagged={false}
      lastNote={null}
      {...props}
    />,
    { config: { currentUserId: "u1", ...config }, postFetch },
  );
  return { ...view, onTogglePanel, onClosePanel };
}

const openMenu = () => fireEvent.click(screen.getByRole("button", { name: "menu" }));

describe("DocumentFooterBar", () => {
  it("shows another user's lock as a padlock named on hover, and offers no lock item", () => {
    renderFooter({}, { lockedDocs: { o1: maya } });
    const padlock = screen.getByRole("img", { name: "Locked by Maya Ortiz" });
    fireEvent.mouseEnter(padlock.parentElement as Element);
    expect(screen.getByText("Maya Ortiz")).toBeTruthy();
    openMenu();
    expect(screen.queryByRole("menuitem", { name: /lock/i })).toBeNull();
  });

  it("locks through the menu, one request at a time; opening the menu closes the open panel", () => {
    const { server, onClosePanel } = renderFooter(
      { openPanel: "notes" },
      { lockedDocs: {} },
      () => new Promise(() => {}),
    );
    openMenu();
    expect(onClosePanel).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("menuitem", { name: "Lock" }));
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Lock" }));
    expect(server.mock.calls).toEqual([["api/toggleLock", { document_id: "o1" }]]);
  });

  it("toggles the panels from the menu and its buttons", () => {
    const { onTogglePanel } = renderFooter({ flagged: true, uploads: 2 });
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Share" }));
    fireEvent.click(screen.getByRole("button", { name: "uploading" }));
    fireEvent.click(screen.getByRole("button", { name: "flag" }));
    fireEvent.click(screen.getByRole("button", { name: "notes" }));
    fireEvent.click(screen.getByRole("button", { name: "tasks" }));
    expect(onTogglePanel.mock.calls.map(([panel]) => panel)).toEqual([
      "links",
      "files",
      "flags",
      "notes",
      "reminder",
    ]);
  });

  it("shows REMOVED, the last note and add task; a record never saved has no task button", () => {
    const { rerender, onTogglePanel } = renderFooter({
      inactive: true,
      lastNote: {
        dialogue_html: "Call the customer back",
        created_by: { user_code: "MO" },
        created_date: new Date().toISOString(),
      },
    });
    expect(screen.getByText("REMOVED")).toBeTruthy();
    expect(screen.getByRole("button", { name: "notes" }).textContent).toBe("MO now: Call the custom…");
    expect(screen.getByRole("button", { name: "tasks" }).textContent).toBe("add task");
    rerender(
      <DocumentFooterBar
        documentId="o1"
        openPanel={null}
        onTogglePanel={onTogglePanel}
        onClosePanel={vi.fn()}
        inactive={false}
        temp
        canFiles={false}
        uploads={0}
        reminder={undefined}
        flagged={false}
        lastNote={null}
      />,
    );
    expect(screen.queryByRole("button", { name: "tasks" })).toBeNull();
    expect(screen.queryByRole("button", { name: "files" })).toBeNull();
    expect(screen.getByRole("button", { name: "notes" }).textContent).toBe("add note");
  });
});
