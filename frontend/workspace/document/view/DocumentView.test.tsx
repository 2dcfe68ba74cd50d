import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useCallback, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Rec } from "../../../foundation/jsonRecord";
import { renderInWorkspace, type TestPostFetch } from "../../../testing/renderInWorkspace";
import type { ChangeMarks } from "./changeMarks";
import { DocumentView } from "./DocumentView";

afterEach(() => vi.restoreAllMocks());

const schema: Rec = {
  sections: [
    { section_type: "text_fragment", section_key: "title", section_label: "Title", section_span: 2 },
    {
      section_type: "text_fragment",
      section_key: "reason",
      section_label: "Reason",
      show_if: { key: "status", eq: "cancelled" },
    },
    { section_type: "mystery_fragment", section_key: "title", section_label: "Mystery" },
    { section_type: "section_break" },
    {
      section_type: "table_fragment",
      section_label: "Totals",
      columns: [
        { key: "name", label: "Name" },
        { key: "amount", label: "Amount", column_width: 90 },
      ],
      rows: [{ name: { value: "Total" }, amount: { key: "total", type: "money" } }],
    },
    {
      section_type: "card_fragment",
      section_key: "customer",
      section_label: "Customer",
      section_card_schema: {
        card_empty_placeholder: "No customer",
        card_header_left: [{ card_header_label: "$number", card_header_colors: { "C-1": "#fde68a" } }],
        card_sections: [{ section_type: "text_fragment", section_key: "name", section_label: "Name" }],
      },
    },
    {
      section_type: "section_tabs",
      section_key: "meta__tab",
      section_tabs: [
        { tab_label: "Lines", tab_value: "lines" },
        { tab_label: "Payments", tab_value: "payments" },
      ],
    },
    {
      section_type: "tab_fragment",
      section_list_key: "lines",
      section_list_fetch_id: { list_fetch_id_entity: "item", list_fetch_id_defaults: { for_order: "$_id" } },
      section_card_schema: {
        card_draggable: true,
        card_header_left: [{ card_header_label: "$sku" }],
        card_sections: [
          {
            section_type: "text_fragment",
            section_key: "description",
            section_label: "Description",
            section_span: 4,
          },
          { section_type: "number_fragment", section_key: "qty", section_label: "Qty" },
          {
            section_type: "compute",
            section_key: "line_total",
            section_label: "Line total",
            section_compute: { op: "mul", a: { key: "qty" }, b: { key: "price" } },
          },
        ],
      },
    },
    {
      section_type: "tab_fragment",
      section_list_key: "payments",
      section_list_push: { list_push_label: "ADD PAYMENT", method: "ach", amount: "$total" },
      section_table_schema: {
        section_table_columns: [
          { section_key: "method", section_type: "text", section_label: "Method" },
          { section_key: "amount", section_type: "text", section_label: "Amount" },
          { section_key: "cleared", section_type: "boolean_dot", section_label: "Cleared" },
        ],
        section_table_removable: true,
      },
    },
  ],
};

const record: Rec = {
  _id: "o1",
  title: "Order one",
  status: "open",
  total: 1234.5,
  customer: { _id: "c1", number: "C-1", name: "Acme" },
  lines: [
    { _id: "l1", sku: "B-1", description: "Bolt", qty: 3, price: 2 },
    { _id: "l2", sku: "N-1", description: "Nut", qty: 1, price: 1, inactive: true },
  ],
  payments: [{ _id: "p1", method: "card", amount: 10, cleared: true }],
};

interface HarnessProps {
  initial: Rec;
  schema?: Rec;
  readOnly?: boolean;
  diff?: ChangeMarks;
  arraySummaries?: Rec;
  onEdit?: (key: string, value: unknown) => void;
}

/** The view over a record kept in state, as the resolver keeps it. */
function Harness({
  initial,
  schema: shown = schema,
  readOnly = false,
  diff,
  arraySummaries,
  onEdit,
}: HarnessProps) {
  const [data, setData] = useState(initial);
  const updateField = useCallback(
    (key: string, value: unknown) => {
      onEdit?.(key, value);
      setData((previous) => ({ ...previous, [key]: value }));
    },
    [onEdit],
  );
  return (
    <DocumentView
      entity="order"
      documentId="o1"
      data={data}
      schema={shown}
      readOnly={readOnly}
      diff={diff}
      arraySummaries={arraySummaries}
      updateField={updateField}
    />
  );
}

function renderView(props: Partial<HarnessProps> = {}, postFetch?: TestPostFetch) {
  const onEdit = vi.fn();
  const view = renderInWorkspace(<Harness initial={record} onEdit={onEdit} {...props} />, { postFetch });
  return { ...view, onEdit };
}

const slots = (container: HTMLElement) =>
  [...container.querySelectorAll<HTMLElement>(".dv-slot")].map((slot) => slot.dataset.sectionType);

describe("document view, editable", { timeout: 15_000 }, () => {
  it("lays out the shown sections: rules, unknown types and other tabs' lists skipped", () => {
    const { container } = renderView();
    expect(slots(container)).toEqual([
      "text_fragment",
      "section_break",
      "table_fragment",
      "card_fragment",
      "section_tabs",
      "tab_fragment",
    ]);
    expect(container.querySelector<HTMLElement>(".dv-slot")?.style.gridColumn).toBe("span 2");
    expect(screen.getByRole("table", { name: "Totals" }).textContent).toBe("NameAmountTotal$1,234.50");
    expect(screen.getByText("C-1").style.background).toBe("rgb(253, 230, 138)");
  });

  it("edits fields, switches tabs under the meta key and adds a pushed row", async () => {
    const user = userEvent.setup();
    const { onEdit, container } = renderView();
    await user.type(screen.getByRole("textbox", { name: "Title" }), "!");
    expect(onEdit).toHaveBeenLastCalledWith("title", "Order one!");

    await user.click(screen.getByRole("tab", { name: "Payments" }));
    expect(onEdit).toHaveBeenLastCalledWith("meta__tab", "payments");
    expect(screen.getByRole("tab", { name: "Payments" }).getAttribute("aria-selected")).toBe("true");
    expect(container.querySelector("[data-list-key='lines']")).toBeNull();

    await user.click(screen.getByRole("button", { name: "ADD PAYMENT" }));
    const added = onEdit.mock.calls.at(-1)?.[1] as Rec[];
    expect(added).toHaveLength(2);
    expect(added[1]).toMatchObject({ method: "ach", amount: 1234.5 });
    expect(added[1]?._tempId).toEqual(expect.any(String));

    const payments = screen.getAllByRole("table")[1] as HTMLElement;
    const rows = within(payments).getAllByRole("row");
    await user.click(within(rows[1] as HTMLElement).getByRole("button", { name: "Remove row" }));
    expect(onEdit).toHaveBeenLastCalledWith("payments", [added[1]]);
  });

  it("reads and writes a dotted key in the nested record, with its other fields kept", async () => {
    const user = userEvent.setup();
    const { onEdit } = renderView({
      initial: { _id: "o1", billing: { city: "Tulsa", zip: "74101" } },
      schema: {
        sections: [{ section_type: "text_fragment", section_key: "billing.city", section_label: "City" }],
      },
    });
    const city = screen.getByRole("textbox", { name: "City" }) as HTMLInputElement;
    expect(city.value).toBe("Tulsa");
    await user.type(city, "!");
    expect(onEdit).toHaveBeenLastCalledWith("billing", { city: "Tulsa!", zip: "74101" });
    expect(city.value).toBe("Tulsa!");
    expect(onEdit).not.toHaveBeenCalledWith("billing.city", expect.anything());
  });

  it("edits a card's field into its row, shows the computed amount and toggles removal", async () => {
    const user = userEvent.setup();
    const { onEdit } = renderView();
    expect(screen.getByText("$6.00")).toBeTruthy();
    const quantities = screen.getAllByRole("spinbutton", { name: "Qty" });
    expect(quantities).toHaveLength(1); // the removed row's body is hidden
    await user.clear(quantities[0] as HTMLElement);
    await user.type(quantities[0] as HTMLElement, "5");
    expect(onEdit).toHaveBeenLastCalledWith("lines", [
      expect.objectContaining({ _id: "l1", qty: 5 }),
      expect.objectContaining({ _id: "l2" }),
    ]);
    expect(screen.getByText("$10.00")).toBeTruthy();

    await user.click(screen.getByRole("button", { name: "Restore row" }));
    expect(onEdit).toHaveBeenLastCalledWith("lines", [
      expect.objectContaining({ _id: "l1" }),
      expect.objectContaining({ _id: "l2", inactive: false }),
    ]);
    expect(screen.getAllByRole("button", { name: "Drag" })).toHaveLength(2);
  });

  it("creates one record when the fetch-id button is pressed twice quickly", async () => {
    const user = userEvent.setup();
    let answer: (value: unknown) => void = () => {};
    const { server, openBox } = renderView({}, () => new Promise((resolve) => (answer = resolve)));
    const button = screen.getByRole("button", { name: "ADD ITEM" });
    await user.click(button);
    expect(button.textContent).toBe("…");
    await user.click(button);
    await act(async () => answer({ document_id: "i9" }));
    expect(server).toHaveBeenCalledTimes(1);
    expect(server).toHaveBeenCalledWith("api/crudFetchId", { document: { for_order: "o1" }, entity: "item" });
    expect(openBox).toHaveBeenCalledWith("item", "i9");
  });

  it("removes the embedded record, leaving the placeholder", async () => {
    const user = userEvent.setup();
    const { onEdit } = renderView();
    await user.click(screen.getByRole("button", { name: "Remove Customer" }));
    expect(onEdit).toHaveBeenLastCalledWith("customer", null);
    expect(screen.getByText("No customer")).toBeTruthy();
  });
});

describe("document view, read-only", () => {
  it("shows every value without editing controls, adders, remove buttons or handles", () => {
    renderView({ readOnly: true, initial: { ...record, meta__tab: "lines" } });
    expect(screen.queryAllByRole("textbox")).toEqual([]);
    expect(screen.queryAllByRole("spinbutton")).toEqual([]);
    expect(screen.queryByRole("button", { name: /ADD|Remove|Restore|Drag/ })).toBeNull();
    expect(screen.getByText("Order one")).toBeTruthy();
    expect(screen.getByText("Bolt")).toBeTruthy();
  });

  it("shows nothing for a missing embedded record", () => {
    renderView({ readOnly: true, initial: { ...record, customer: null } });
    expect(screen.queryByText("No customer")).toBeNull();
  });

  it("marks slots, tabs, cards and rows with their change marks", () => {
    const { container } = renderView({
      readOnly: true,
      diff: {
        title: "changed",
        "lines[l1]": "added",
        "lines[l1].qty": "changed",
        "customer.name": "changed",
      },
      arraySummaries: { lines: "changed" },
    });
    const marked = [...container.querySelectorAll<HTMLElement>("[data-mark]")].map((element) => [
      element.className.split(" ")[0],
      element.dataset.mark,
    ]);
    expect(marked).toEqual([
      ["dv-slot", "changed"],
      ["dv-card-cell", "changed"],
      ["dv-tab", "changed"],
      ["dv-card", "added"],
      ["dv-card-cell", "changed"],
    ]);
  });
});

describe("document view states", () => {
  it.each([
    [{ loading: true }, "Loading…"],
    [{ data: undefined }, "Failed to load document."],
  ])("%j shows %s", (props, text) => {
    renderInWorkspace(
      <DocumentView
        entity="order"
        documentId="o1"
        data={record}
        schema={schema}
        readOnly={false}
        updateField={() => {}}
        {...props}
      />,
    );
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("shows a record without a schema as indented JSON", () => {
    const { container } = renderInWorkspace(
      <DocumentView
        entity="order"
        documentId="o1"
        data={{ a: 1 }}
        schema={undefined}
        readOnly
        updateField={() => {}}
      />,
    );
    expect(container.querySelector("pre")?.textContent).toBe('{\n  "a": 1\n}');
  });
});

describe("calculations", () => {
  it("writes differing results over the record and ignores lists, numbers and throwing ones", {
    timeout: 20_000,
  }, async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const calculated: Rec = {
      sections: [{ section_type: "number_fragment", section_key: "total", section_label: "Total" }],
      calculations: [
        "(r) => ({ total: r.lines.reduce((sum, line) => sum + line.qty * line.price, 0) })",
        "(r) => [1, 2]",
        "(r) => 7",
        "(r) => { throw new Error('boom'); }",
        "(r) => ({ status: r.status })",
      ],
    };
    const { onEdit } = renderView({ schema: calculated });
    // The engine loads on first use, which takes a while on a busy machine.
    await waitFor(
      () => expect(screen.getByRole<HTMLInputElement>("spinbutton", { name: "Total" }).value).toBe("7"),
      { timeout: 15_000 },
    );
    expect(onEdit.mock.calls).toEqual([["total", 7]]);
    expect(errors).toHaveBeenCalledWith("workspace calculation error:", expect.anything());
  });
});
