import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { recordingController } from "../../testing/recordingBoxController";
import { renderInWorkspace, type TestPostFetch } from "../../testing/renderInWorkspace";
import { BoxControllerContext, type SaveCtx } from "../boxes/boxController";
import { docWindowRegistry } from "../boxes/docWindowRegistry";
import { JOURNAL_INTERVAL_MS, journalKey } from "./editJournal";
import { MINIMUM_SAVING_MS } from "./useWorkSpaceResolver";
import { WorkSpaceResolver, type WorkSpaceResolverProps } from "./WorkSpaceResolver";

const stored: Rec = {
  _id: "o1",
  document_title: "Order 1",
  order_notes: "leave at door",
  temp: false,
  box_config: {
    workspaceSchema: {
      can_save: true,
      header_menu: [{ header_menu_type: "toggle_inactive" }],
      sections: [{ section_type: "text_fragment", section_key: "order_notes", section_label: "Notes" }],
    },
  },
};

function renderResolver(server: TestPostFetch, props: Partial<WorkSpaceResolverProps> = {}) {
  const box = recordingController();
  const view = renderInWorkspace(
    <BoxControllerContext.Provider value={box.controller}>
      <WorkSpaceResolver entity="order" documentId="o1" readonly={false} {...props} />
    </BoxControllerContext.Provider>,
    { postFetch: server, config: { currentUserId: "u1" } },
  );
  const saveCtx = () => box.last<SaveCtx>("setSaveCtx");
  const action = (payload: Rec) =>
    act(() => void box.last<(action: Rec) => void>("setActionHandler")(payload));
  return { ...view, box, saveCtx, action };
}

const answering =
  (handlers: Record<string, (body: Rec) => unknown>): TestPostFetch =>
  async (path, body) => {
    const handler = handlers[path];
    if (!handler) throw new Error(`unexpected ${path}`);
    return handler(body);
  };

const notes = () => screen.getByRole("textbox", { name: "Notes" });

beforeEach(() => localStorage.clear());
afterEach(() => vi.useRealTimers());

describe("WorkSpaceResolver", () => {
  it("loads the record, reports it to the frame and registers it while shown", async () => {
    const { box, saveCtx, unmount } = renderResolver(
      answering({ "api/crudFetch": () => structuredClone(stored) }),
    );
    expect(screen.getByText("Loading…")).toBeTruthy();
    await screen.findByRole("textbox", { name: "Notes" });
    expect(box.last("setTitle")).toBe("Order 1");
    expect(box.last<Rec>("setBoxConfigCtx")).toMatchObject({
      canSave: true,
      documentId: "o1",
      entity: "order",
    });
    expect(saveCtx()).toMatchObject({
      hasUnsavedChanges: false,
      saving: false,
      inactive: false,
      temp: false,
    });
    expect(box.calls.setWinMeta?.[0]).toEqual(["o1", "order"]);
    expect(box.last<Rec>("setGraphCtx")).toEqual({ document_graph: [] });
    expect(box.last<Rec>("setLinksCtx")).toEqual({
      documentId: "o1",
      entity: "order",
      documentTitle: "Order 1",
    });
    expect(docWindowRegistry.get("o1")?.getData()).toMatchObject({ order_notes: "leave at door" });
    unmount();
    expect(docWindowRegistry.get("o1")).toBeUndefined();
  });

  it("shows a failed load and logs it", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    renderResolver(answering({ "api/crudFetch": () => Promise.reject(new Error("gone")) }));
    await screen.findByText("Failed to load document.");
    expect(log).toHaveBeenCalledWith("WorkSpaceResolver fetch error:", expect.any(Error));
  });

  it("live updates through the registry: updateData stays saved, patchData turns unsaved", async () => {
    const { saveCtx } = renderResolver(answering({ "api/crudFetch": () => structuredClone(stored) }));
    await screen.findByRole("textbox", { name: "Notes" });
    act(() => docWindowRegistry.get("o1")?.updateData({ order_notes: "from server" }));
    expect(notes()).toHaveProperty("value", "from server");
    expect(saveCtx().hasUnsavedChanges).toBe(false);
    act(() => docWindowRegistry.get("o1")?.patchData({ order_notes: "dirty patch" }));
    expect(saveCtx().hasUnsavedChanges).toBe(true);
  });

  it("saves with a 'saving' state of at least 800 ms and takes the answer as the new baseline", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const edits: Rec[] = [];
    const { saveCtx } = renderResolver(
      answering({
        "api/crudFetch": () => structuredClone(stored),
        "api/crudEdit": (body) => {
          edits.push(body.document as Rec);
          return { document: { ...(body.document as Rec), document_revision: 2, box_ref: "x" } };
        },
      }),
    );
    await screen.findByRole("textbox", { name: "Notes" });
    fireEvent.change(notes(), { target: { value: "ring twice" } });
    expect(saveCtx().hasUnsavedChanges).toBe(true);
    await act(async () => {
      saveCtx().onSave?.();
      saveCtx().onSave?.();
      await vi.advanceTimersByTimeAsync(MINIMUM_SAVING_MS - 100);
    });
    expect(saveCtx()).toMatchObject({ saving: true, hasUnsavedChanges: false });
    await act(() => vi.advanceTimersByTimeAsync(150));
    expect(saveCtx().saving).toBe(false);
    expect(edits).toHaveLength(1);
    expect(edits[0]).toMatchObject({ order_notes: "ring twice" });
    expect(edits[0]).not.toHaveProperty("box_config");
    expect(docWindowRegistry.get("o1")?.getData()).toMatchObject({ document_revision: 2 });
  });

  it("a save failing with a server error keeps the edits unsaved, without the minimum wait", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { saveCtx } = renderResolver(
      answering({
        "api/crudFetch": () => structuredClone(stored),
        "api/crudEdit": () => Promise.reject(new Error("Locked by Maya Ortiz")),
      }),
    );
    await screen.findByRole("textbox", { name: "Notes" });
    fireEvent.change(notes(), { target: { value: "ring twice" } });
    const started = Date.now();
    await act(async () => saveCtx().onSave?.());
    await waitFor(() => expect(saveCtx().saving).toBe(false));
    expect(Date.now() - started).toBeLessThan(MINIMUM_SAVING_MS);
    expect(saveCtx().hasUnsavedChanges).toBe(true);
    expect(notes()).toHaveProperty("value", "ring twice");
    expect(log).toHaveBeenCalledWith("WorkSpaceResolver save error:", expect.any(Error));
  });

  it("runs toggle_inactive as an edit and fetch_id once at a time with resolved defaults", async () => {
    let answer: (value: Rec) => void = () => {};
    const fetchIds: Rec[] = [];
    const { saveCtx, action, openBox } = renderResolver(
      answering({
        "api/crudFetch": () => structuredClone(stored),
        "api/crudFetchId": (body) => {
          fetchIds.push(body);
          return new Promise((settle) => {
            answer = settle;
          });
        },
      }),
    );
    await screen.findByRole("textbox", { name: "Notes" });
    action({ type: "toggle_inactive" });
    expect(saveCtx()).toMatchObject({ inactive: true, hasUnsavedChanges: true });

    const defaults = { line_order: "$_id", line_title: "For $document_title", line_qty: 1 };
    action({ type: "fetch_id", entity: "order_line", defaults });
    action({ type: "fetch_id", entity: "order_line", defaults });
    expect(fetchIds).toEqual([
      { entity: "order_line", document: { line_order: "o1", line_title: "For Order 1", line_qty: 1 } },
    ]);
    await act(async () => answer({ document_id: "l9" }));
    expect(openBox).toHaveBeenCalledWith("order_line", "l9", fetchIds[0]?.document);
  });
});

describe("unsaved edit journal", () => {
  const key = journalKey("main", "u1", "o1");
  const journaled = (fields: Rec) =>
    localStorage.setItem(key, JSON.stringify({ entity: "order", fields, writtenAt: 1 }));

  it("journals unsaved fields within the interval and removes them after a save", async () => {
    const { saveCtx } = renderResolver(
      answering({
        "api/crudFetch": () => structuredClone(stored),
        "api/crudEdit": (body) => ({ document: body.document }),
      }),
    );
    await screen.findByRole("textbox", { name: "Notes" });
    fireEvent.change(notes(), { target: { value: "typed" } });
    await waitFor(
      () => expect(JSON.parse(localStorage.getItem(key) ?? "{}").fields).toEqual({ order_notes: "typed" }),
      {
        timeout: JOURNAL_INTERVAL_MS * 3,
      },
    );
    await act(async () => saveCtx().onSave?.());
    await waitFor(() => expect(localStorage.getItem(key)).toBeNull(), { timeout: MINIMUM_SAVING_MS * 2 });
  });

  it("offers journaled edits back: Restore puts them in as unsaved", async () => {
    journaled({ order_notes: "typed before the crash" });
    const { saveCtx } = renderResolver(answering({ "api/crudFetch": () => structuredClone(stored) }));
    await screen.findByRole("button", { name: "Restore unsaved edits" });
    // Offered, not applied.
    expect(notes()).toHaveProperty("value", "leave at door");
    expect(saveCtx().hasUnsavedChanges).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "Restore unsaved edits" }));
    expect(notes()).toHaveProperty("value", "typed before the crash");
    expect(saveCtx().hasUnsavedChanges).toBe(true);
    expect(screen.queryByRole("button", { name: "Restore unsaved edits" })).toBeNull();
  });

  it("Discard forgets them and leaves the record as loaded", async () => {
    journaled({ order_notes: "typed before the crash" });
    renderResolver(answering({ "api/crudFetch": () => structuredClone(stored) }));
    fireEvent.click(await screen.findByRole("button", { name: "Discard" }));
    expect(localStorage.getItem(key)).toBeNull();
    expect(notes()).toHaveProperty("value", "leave at door");
  });

  // Each box on its own: a second box rendered beside the first would let a late journal
  // check of the first read the second's entry and offer it.
  it("offers nothing when the record already has the values", async () => {
    journaled({ order_notes: "leave at door" });
    renderResolver(answering({ "api/crudFetch": () => structuredClone(stored) }));
    await screen.findByRole("textbox", { name: "Notes" });
    await act(async () => {});
    expect(screen.queryByRole("button", { name: "Restore unsaved edits" })).toBeNull();
  });

  it("offers nothing in read-only boxes", async () => {
    journaled({ order_notes: "other" });
    renderResolver(answering({}), { readonly: true, preloadedData: structuredClone(stored) });
    await screen.findByText(/leave at door/);
    await act(async () => {});
    expect(screen.queryByRole("button", { name: "Restore unsaved edits" })).toBeNull();
  });
});
