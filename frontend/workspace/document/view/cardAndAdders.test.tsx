import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Rec } from "../../../foundation/jsonRecord";
import { renderInWorkspace } from "../../../testing/renderInWorkspace";
import { DocumentView } from "./DocumentView";

afterEach(() => vi.useRealTimers());

function renderSchema(sections: Rec[], data: Rec, postFetch?: (path: string, body: Rec) => Promise<unknown>) {
  const updateField = vi.fn();
  const view = renderInWorkspace(
    <DocumentView
      entity="order"
      documentId="o1"
      data={data}
      schema={{ sections }}
      readOnly={false}
      updateField={updateField}
    />,
    { postFetch },
  );
  return { ...view, updateField };
}

describe("card header items", () => {
  const card: Rec = {
    section_type: "card_fragment",
    section_key: "customer",
    section_card_schema: {
      card_header_left: [
        { card_header_label: "$number", card_header_open_key: "$_id", card_header_open_entity: "company" },
        { card_header_open_key: "$_id", card_header_open_entity: "company" },
        {
          card_header_label: "new contact",
          card_header_open_entity: "contact",
          card_header_open_defaults: { contact_company: "$_id", contact_note: "$missing", kind: "lead" },
        },
        { card_header_label: "hidden", show_if: { key: "number", falsy: true } },
        { card_header_open_key: "$missing", card_header_open_entity: "company" },
      ],
    },
  };

  it("open their record, create one from defaults, and skip what does not resolve", async () => {
    const user = userEvent.setup();
    const { openBox, server } = renderSchema(
      [card],
      { customer: { _id: "c1", number: "C-1" } },
      async () => ({
        document_id: "n1",
      }),
    );
    const buttons = screen.getAllByRole("button").map((button) => button.textContent);
    expect(buttons).toEqual(["C-1", "open", "new contact", "×"]);
    await user.click(screen.getByRole("button", { name: "C-1" }));
    expect(openBox).toHaveBeenLastCalledWith("company", "c1");
    await user.click(screen.getByRole("button", { name: "new contact" }));
    await waitFor(() => expect(openBox).toHaveBeenLastCalledWith("contact", "n1"));
    expect(server).toHaveBeenCalledWith("api/crudFetchId", {
      document: { contact_company: "c1", contact_note: "$missing", kind: "lead" },
      entity: "contact",
    });
  });
});

describe("item selector", () => {
  const tabs: Rec = {
    section_type: "section_tabs",
    section_tabs: [{ tab_label: "Related", tab_value: "related" }],
  };
  const list: Rec = {
    section_type: "tab_fragment",
    section_list_key: "related",
    section_item_select: {
      item_select_entities: [
        { value: "contact", label: "Contact" },
        { value: "location", label: "Location" },
      ],
      item_select_defaults: { ref: "$self", name: "$document_title", order: "$target.number" },
    },
    section_table_schema: { section_table_columns: [{ section_key: "name", section_label: "Name" }] },
  };

  it("stays disabled until an entity is chosen, then adds the picked record's row at the top", async () => {
    const user = userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const doc = { _id: "k1", document_title: "Maya Ortiz" };
    const { updateField, server } = renderSchema(
      [tabs, list],
      { number: "SO-1", related: [{ _id: "r0", name: "Old" }] },
      async (path) => {
        if (path === "api/searchMaster")
          return { hits: [{ _id: "k1", document_model: "contact", document_title: "Maya" }] };
        if (path === "api/selectedDocument") return { doc };
        return {};
      },
    );
    const search = screen.getByRole("textbox", { name: "Search" });
    expect((search as HTMLInputElement).disabled).toBe(true);
    await user.click(screen.getByRole("button", { name: "Item type" }));
    await user.click(screen.getByRole("option", { name: "Contact" }));
    expect((search as HTMLInputElement).disabled).toBe(false);
    await user.type(search, "maya");
    await act(async () => vi.advanceTimersByTime(300));
    await user.click(await screen.findByRole("option", { name: /Maya/ }));
    await waitFor(() => expect(updateField).toHaveBeenCalled());
    expect(server).toHaveBeenCalledWith("api/selectedDocument", {
      document_id: "k1",
      document_model: "contact",
    });
    const [key, rows] = updateField.mock.calls[0] as [string, Rec[]];
    expect(key).toBe("related");
    expect(rows.map((row) => row.name)).toEqual(["Maya Ortiz", "Old"]);
    expect(rows[0]).toMatchObject({ ref: doc, order: "SO-1", temp: true, _tempId: expect.any(String) });
    expect((search as HTMLInputElement).value).toBe("");
  });
});

const pickedAsItself: Rec[] = [
  { section_type: "section_tabs", section_tabs: [{ tab_label: "Related", tab_value: "related" }] },
  {
    section_type: "tab_fragment",
    section_list_key: "related",
    section_item_select: { item_select_entity: "contact", item_select_defaults: "__self" },
    section_table_schema: {
      section_table_columns: [{ section_key: "document_title", section_label: "Name" }],
      section_table_removable: true,
    },
  },
];

/** A document view over a record it keeps itself, so edits show. */
function EditableView({ initial }: { initial: Rec }) {
  const [data, setData] = useState(initial);
  return (
    <DocumentView
      entity="order"
      documentId="o1"
      data={data}
      schema={{ sections: pickedAsItself }}
      readOnly={false}
      updateField={(key, value) => setData((record) => ({ ...record, [key]: value }))}
    />
  );
}

describe("a record picked twice as itself", () => {
  it("makes two rows, and removing one keeps the other", async () => {
    const user = userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    renderInWorkspace(<EditableView initial={{ _id: "o1", related: [] }} />, {
      postFetch: async (path) => {
        if (path === "api/searchMaster")
          return { hits: [{ _id: "k1", document_model: "contact", document_title: "Maya" }] };
        if (path === "api/selectedDocument") return { doc: { _id: "k1", document_title: "Maya Ortiz" } };
        return {};
      },
    });
    const search = screen.getByRole("textbox", { name: "Search" });
    for (let pick = 0; pick < 2; pick++) {
      await user.type(search, "maya");
      await act(async () => vi.advanceTimersByTime(300));
      await user.click(await screen.findByRole("option", { name: /Maya/ }));
      await waitFor(() =>
        expect(screen.getAllByRole("button", { name: "Remove row" })).toHaveLength(pick + 1),
      );
    }
    await user.click(screen.getAllByRole("button", { name: "Remove row" })[0] as HTMLElement);
    expect(screen.getAllByRole("button", { name: "Remove row" })).toHaveLength(1);
    expect(screen.getByText("Maya Ortiz")).toBeTruthy();
  });
});
