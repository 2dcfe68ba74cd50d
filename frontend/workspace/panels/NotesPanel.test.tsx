import { fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { NotesPanel } from "./NotesPanel";

const note = (id: string, text: string) => ({
  _id: id,
  dialogue_html: text,
  created_date: new Date().toISOString(),
  created_by: { user_full_name: "Maya Ortiz", user_code: "MO" },
});

/** A server whose answers the test releases one by one. */
function heldServer() {
  const waiting: {
    path: string;
    body: Record<string, unknown>;
    answer: (value: unknown) => void;
    fail: () => void;
  }[] = [];
  const postFetch = (path: string, body: Record<string, unknown>) =>
    new Promise<unknown>((answer, reject) =>
      waiting.push({ path, body, answer, fail: () => reject(new Error("refused")) }),
    );
  return { postFetch, waiting };
}

describe("NotesPanel", () => {
  it("pages through the notes, taking only the newest request's answer", async () => {
    const { postFetch, waiting } = heldServer();
    renderInWorkspace(<NotesPanel documentId="o1" entity="order" onPosted={vi.fn()} />, { postFetch });
    expect(screen.getByText("Loading…")).toBeTruthy();
    waiting[0]?.answer({ dialogue_docs: [note("n1", "first")], dialogue_page: 0, dialogue_pages: 3 });
    await screen.findByText("1 / 3");
    expect(screen.getByRole("button", { name: "Previous page" }).hasAttribute("disabled")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Next page" }));
    fireEvent.click(screen.getByRole("button", { name: "Next page" }));
    expect(waiting.map((request) => request.body.page)).toEqual([0, 1, 1]);
    waiting[2]?.answer({ dialogue_docs: [note("n3", "newest answer")], dialogue_page: 1, dialogue_pages: 3 });
    await screen.findByText("newest answer");
    waiting[1]?.answer({ dialogue_docs: [note("n2", "stale answer")], dialogue_page: 1, dialogue_pages: 3 });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.queryByText("stale answer")).toBeNull();
  });

  it("posts the trimmed text, shows the first page and hands the newest note on; a failed post keeps the text", async () => {
    const { postFetch, waiting } = heldServer();
    const onPosted = vi.fn();
    renderInWorkspace(<NotesPanel documentId="o1" entity="order" onPosted={onPosted} />, { postFetch });
    waiting[0]?.answer({ dialogue_docs: [], dialogue_page: 0, dialogue_pages: 1 });
    await screen.findByText("No notes yet");
    const field = screen.getByRole("textbox", { name: "Note" });
    const add = screen.getByRole("button", { name: "Add" });
    fireEvent.change(field, { target: { value: "   " } });
    expect(add.hasAttribute("disabled")).toBe(true);

    fireEvent.change(field, { target: { value: "  <b>ring</b>\nthem  " } });
    fireEvent.click(add);
    expect(screen.getByRole("button", { name: "…" }).hasAttribute("disabled")).toBe(true);
    expect(waiting[1]?.body).toEqual({
      document_id: "o1",
      dialogue_html: "<b>ring</b>\nthem",
      entity: "order",
    });
    waiting[1]?.fail();
    await screen.findByRole("button", { name: "Add" });
    expect((field as HTMLTextAreaElement).value).toBe("  <b>ring</b>\nthem  ");

    fireEvent.submit(field.closest("form") as HTMLFormElement);
    const posted = note("n9", "<b>ring</b>\nthem");
    waiting[2]?.answer({ dialogue_docs: [posted], dialogue_pages: 1 });
    await waitFor(() => expect(onPosted).toHaveBeenCalledWith(posted));
    expect((field as HTMLTextAreaElement).value).toBe("");
    // Markup is text, and the line break is kept.
    expect(document.querySelector(".os-notes__text")?.textContent).toBe("<b>ring</b>\nthem");
    expect(document.querySelector(".os-notes__text b")).toBeNull();
  });
});
