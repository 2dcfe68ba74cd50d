import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { Rec } from "../foundation/jsonRecord";
import { recordingController } from "../testing/recordingBoxController";
import { renderInWorkspace, type TestPostFetch } from "../testing/renderInWorkspace";
import { BoxControllerContext, type SaveCtx } from "./boxes/boxController";
import { BoxContent } from "./document/BoxContent";
import { catchUpOpenRecords, onWorkspacePatch, onWorkspacePrepend } from "./live/liveEvents";

// Live events and catch-ups as the open record boxes take them: each box's resolver with
// its document view, answering a server the test plays.

const schema: Rec = {
  can_save: true,
  sections: [
    { section_type: "text_fragment", section_key: "order_notes", section_label: "Notes" },
    { section_type: "section_tabs", section_tabs: [{ tab_label: "Lines", tab_value: "lines" }] },
    {
      section_type: "tab_fragment",
      section_list_key: "lines",
      section_card_schema: {
        card_sections: [{ section_type: "text_fragment", section_key: "description", section_label: "Line" }],
      },
    },
  ],
};
const stored: Rec = {
  _id: "o1",
  document_title: "Order 1",
  document_revision: 2,
  order_notes: "leave at door",
  lines: [{ _id: "a", description: "Hex bolt" }],
  temp: false,
};

function renderBox(server: TestPostFetch, payload: Rec = { _id: "o1" }) {
  const box = recordingController();
  renderInWorkspace(
    <BoxControllerContext.Provider value={box.controller}>
      <BoxContent kind="order" documentId="o1" payload={payload} readonly={false} />
    </BoxControllerContext.Provider>,
    { postFetch: server },
  );
  return { saveCtx: () => box.last<SaveCtx>("setSaveCtx") };
}

/** The server: `record` is what a fetch answers now; `fetches` counts them. */
function serverOf(record: Rec) {
  const server = { record, fetches: 0 };
  const answer: TestPostFetch = async (path) => {
    if (path !== "api/crudFetch") throw new Error(`unexpected ${path}`);
    server.fetches += 1;
    return { ...structuredClone(server.record), box_config: { workspaceSchema: schema } };
  };
  return { server, answer };
}

const notes = () => screen.getByRole("textbox", { name: "Notes" }) as HTMLInputElement;
const lines = () =>
  (screen.queryAllByRole("textbox", { name: "Line" }) as HTMLInputElement[]).map((f) => f.value);

beforeEach(() => localStorage.clear());

describe("a patch from the server", () => {
  it.each([
    [false, false],
    [true, true],
  ])("with dirty %s on a record without edits leaves it unsaved: %s", async (dirty, unsaved) => {
    const { saveCtx } = renderBox(serverOf(stored).answer);
    await screen.findByRole("textbox", { name: "Notes" });
    act(() => onWorkspacePatch({ workspaceId: "o1", patch: { order_notes: "ring twice" }, dirty }));
    expect(notes().value).toBe("ring twice");
    expect(saveCtx().hasUnsavedChanges).toBe(unsaved);
  });
});

describe("items the server puts first in a list", () => {
  it("both arrive when two come before the box draws again, and the record stays saved", async () => {
    const { saveCtx } = renderBox(serverOf(stored).answer);
    await screen.findByRole("textbox", { name: "Notes" });
    act(() => {
      for (const id of ["x", "y"]) {
        onWorkspacePrepend({
          workspaceId: "o1",
          prependKey: "lines",
          prependValue: { _id: id, description: `Line ${id}` },
          dirty: false,
        });
      }
    });
    expect(lines()).toEqual(["Line y", "Line x", "Hex bolt"]);
    expect(saveCtx().hasUnsavedChanges).toBe(false);
  });
});

describe("a catch-up after a lost connection", () => {
  it("gives a record without edits the server's state and keeps another's edits on top", async () => {
    const { server, answer } = serverOf(stored);
    const { saveCtx } = renderBox(answer);
    await screen.findByRole("textbox", { name: "Notes" });
    server.record = { ...stored, document_revision: 3, document_title: "Renamed", lines: [] };
    act(() => catchUpOpenRecords());
    await waitFor(() => expect(lines()).toEqual([]));
    expect(saveCtx().hasUnsavedChanges).toBe(false);

    fireEvent.change(notes(), { target: { value: "mine" } });
    server.record = {
      ...server.record,
      document_revision: 4,
      lines: [{ _id: "z", description: "New line" }],
    };
    act(() => catchUpOpenRecords());
    await waitFor(() => expect(lines()).toEqual(["New line"]));
    expect(notes().value).toBe("mine");
    expect(saveCtx().hasUnsavedChanges).toBe(true);
  });
});

describe("a box shown again after it was minimised", () => {
  it("fetches its record again, its unsaved edits kept on top", async () => {
    const { server, answer } = serverOf({ ...stored, document_revision: 5, lines: [] });
    const kept = { ...stored, order_notes: "typed before minimising" };
    const { saveCtx } = renderBox(answer, {
      _id: "o1",
      _preloadedData: kept,
      _preloadedBoxConfig: { workspaceSchema: schema },
      _preloadedInitialData: stored,
      _preloadedStale: true,
    });
    expect(notes().value).toBe("typed before minimising");
    await waitFor(() => expect(lines()).toEqual([]));
    expect(server.fetches).toBe(1);
    expect(notes().value).toBe("typed before minimising");
    expect(saveCtx().hasUnsavedChanges).toBe(true);
  });

  it("is not fetched again when it only moved between slots", async () => {
    const { server, answer } = serverOf(stored);
    renderBox(answer, {
      _id: "o1",
      _preloadedData: stored,
      _preloadedBoxConfig: { workspaceSchema: schema },
    });
    await act(async () => {});
    expect(server.fetches).toBe(0);
  });
});
