import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import type { Rec } from "../../../foundation/jsonRecord";
import { renderInWorkspace } from "../../../testing/renderInWorkspace";
import { type DocWindowHandle, docWindowRegistry } from "../../boxes/docWindowRegistry";
import { winElementRegistry } from "../../boxes/winElementRegistry";
import { LotDragProvider } from "../../drag/LotDragProvider";
import { useDocumentViewDrag } from "../../drag/useDocumentViewDrag";
import { DocumentView } from "./DocumentView";

// The document view's drag handles, wired through the provider: a card of a list and an
// empty card slot, dropped on another order's box by a transfer and a build rule.

const schema: Rec = {
  sections: [
    {
      section_type: "card_fragment",
      section_key: "customer",
      section_card_schema: {
        card_ghost_line1: "$document_number",
        card_ghost_line2: "no customer",
        card_sections: [],
      },
    },
    {
      section_type: "section_tabs",
      section_key: "meta__tab",
      section_tabs: [{ tab_label: "Lines", tab_value: "lines" }],
    },
    {
      section_type: "tab_fragment",
      section_list_key: "lines",
      section_card_schema: {
        card_draggable: true,
        card_ghost_line1: "$description",
        card_ghost_line2: "$qty x",
        card_sections: [],
      },
    },
  ],
};
const line = { _id: "l1", description: "Hex bolt", qty: 4 };
const source = { _id: "S", document_number: "ORD-1", customer: null, lines: [line] };
const dropRules = {
  order: {
    lines: { order: { drop_transfer_key: "lines" } },
    customer: {
      order: { drop_target_key: "lines", drop_target_defaults: { from_order: "$source.document_number" } },
    },
  },
};

function SourceView() {
  const onStartDrag = useDocumentViewDrag("order");
  return (
    <DocumentView
      entity="order"
      documentId="S"
      data={source}
      schema={schema}
      readOnly={false}
      updateField={() => {}}
      onStartDrag={onStartDrag}
    />
  );
}

const target = {
  entity: "order",
  getData: () => ({ _id: "T", lines: [] }),
  getBoxConfig: () => ({ workspaceSchema: schema }),
  getInitialData: () => undefined,
  updateData: vi.fn(),
  patchData: vi.fn(),
  prependData: vi.fn(),
} satisfies DocWindowHandle;

beforeEach(() => {
  const box = document.createElement("section");
  box.getBoundingClientRect = () => DOMRect.fromRect({ x: 500, y: 0, width: 300, height: 300 });
  winElementRegistry.register("target-box", box);
  winElementRegistry.setDocument("target-box", "T", "order");
  docWindowRegistry.register("T", target);
});
afterEach(() => {
  winElementRegistry.unregister("target-box");
  docWindowRegistry.unregister("T", target);
  vi.clearAllMocks();
});

async function dragHandleOntoTarget(handle: HTMLElement) {
  fireEvent.pointerDown(handle, { button: 0 });
  await act(async () => {
    fireEvent.pointerUp(window, { clientX: 600, clientY: 100 });
  });
}

it.each([
  [
    "a card of a list is transferred",
    1,
    ["Hex bolt", "4 x"],
    { ...line, temp: true, _tempId: expect.any(String) },
  ],
  [
    "an empty card slot drags the whole document, built into a row",
    0,
    ["ORD-1", "no customer"],
    { from_order: "ORD-1", temp: true, _tempId: expect.any(String) },
  ],
])("%s", async (_, handleIndex, lines, dropped) => {
  renderInWorkspace(
    <LotDragProvider>
      <SourceView />
    </LotDragProvider>,
    { config: { dropRules } },
  );
  const handle = screen.getAllByRole("button", { name: "Drag" })[handleIndex] as HTMLElement;
  fireEvent.pointerDown(handle, { button: 0 });
  expect([...document.querySelectorAll(".os-lot-ghost__line")].map((node) => node.textContent)).toEqual(
    lines,
  );
  fireEvent.keyDown(window, { key: "Escape" });
  await dragHandleOntoTarget(handle);
  expect(target.prependData).toHaveBeenCalledTimes(1);
  expect(target.prependData).toHaveBeenCalledWith("lines", dropped);
});
