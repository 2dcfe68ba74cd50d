import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { recordingController } from "../../testing/recordingBoxController";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { BoxControllerContext } from "../boxes/boxController";
import { winElementRegistry } from "../boxes/winElementRegistry";
import { WorkSpaceResolver } from "./WorkSpaceResolver";

// Drags between two document boxes as the workspace renders them: each box's resolver
// with its document view, the target found by the box registry's hit test and changed
// through its registered record. A card of a list and an empty card slot are dragged.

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
      section_tabs: [
        { tab_label: "Notes", tab_value: "notes" },
        { tab_label: "Lines", tab_value: "lines" },
      ],
    },
    {
      section_type: "tab_fragment",
      section_list_key: "lines",
      section_card_schema: {
        card_draggable: true,
        card_ghost_line1: "$description",
        card_ghost_line2: "$qty x",
        card_sections: [{ section_type: "text_fragment", section_key: "description", section_label: "Line" }],
      },
    },
  ],
};
const line = { _id: "l1", description: "Hex bolt", qty: 4 };
const source = {
  _id: "S",
  document_number: "ORD-1",
  customer: null,
  lines: [line],
  meta__tab: "lines",
  temp: false,
};
const target = { _id: "T", document_number: "ORD-2", customer: null, lines: [], temp: false };
const dropRules = {
  order: {
    lines: { order: { drop_transfer_key: "lines" } },
    customer: {
      order: { drop_target_key: "lines", drop_target_defaults: { description: "$source.document_number" } },
    },
  },
};

/** A box frame's controller: the box's document goes to the element registry, as a frame's does. */
const frameController = (boxId: string) =>
  recordingController({
    setWinMeta: (docId, entity) => winElementRegistry.setDocument(boxId, docId, entity),
    clearWinMeta: () => winElementRegistry.clearDocument(boxId),
  }).controller;

/** A document box at x..x+300: its element registered for hit tests like a frame's. */
function Box({
  id,
  x,
  record,
  readonly = false,
}: {
  id: string;
  x: number;
  record: Rec;
  readonly?: boolean;
}) {
  return (
    <section
      aria-label={id}
      ref={(element) => {
        if (!element) return;
        element.getBoundingClientRect = () => DOMRect.fromRect({ x, y: 0, width: 300, height: 300 });
        winElementRegistry.register(id, element);
      }}
    >
      <BoxControllerContext.Provider value={frameController(id)}>
        <WorkSpaceResolver
          entity="order"
          documentId={String(record._id)}
          preloadedData={record}
          preloadedBoxConfig={{ workspaceSchema: schema }}
          readonly={readonly}
        />
      </BoxControllerContext.Provider>
    </section>
  );
}

const OVER_TARGET = { clientX: 600, clientY: 100 };

function renderBoxes({ targetReadOnly = false } = {}) {
  renderInWorkspace(
    <>
      <Box id="source-box" x={0} record={source} />
      <Box id="target-box" x={500} record={target} readonly={targetReadOnly} />
    </>,
    { config: { dropRules } },
  );
  return {
    sourceBox: screen.getByRole("region", { name: "source-box" }),
    targetBox: screen.getByRole("region", { name: "target-box" }),
  };
}

const nextFrame = () =>
  act(async () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));

async function drag(handle: HTMLElement, { release = true } = {}) {
  fireEvent.pointerDown(handle, { button: 0 });
  fireEvent.pointerMove(window, OVER_TARGET);
  await nextFrame();
  if (release) await act(async () => fireEvent.pointerUp(window, OVER_TARGET));
}

const ghostLines = () =>
  [...document.querySelectorAll(".os-lot-ghost__line")].map((node) => node.textContent);
const lineFields = (box: HTMLElement) =>
  within(box).queryAllByRole("textbox", { name: "Line" }) as HTMLInputElement[];

beforeEach(() => localStorage.clear());
afterEach(() => {
  winElementRegistry.unregister("source-box");
  winElementRegistry.unregister("target-box");
});

describe("dragging between two record boxes", () => {
  it("moves a card of a list onto the other record, which shows it as new on the tab of that list", async () => {
    const { sourceBox, targetBox } = renderBoxes();
    const handle = within(sourceBox).getAllByRole("button", { name: "Drag" })[1] as HTMLElement;
    const card = handle.closest(".dv-card") as HTMLElement;
    await drag(handle, { release: false });
    expect(ghostLines()).toEqual(["Hex bolt", "4 x"]);
    // The dragged card shows it is being dragged until the drag ends.
    expect(card.getAttribute("data-dragging")).toBe("true");
    expect(targetBox.getAttribute("data-drop-target")).toBe("");
    expect(within(targetBox).getByRole("tab", { name: "Lines" }).getAttribute("aria-selected")).toBe("true");
    await act(async () => fireEvent.pointerUp(window, OVER_TARGET));
    expect(card.hasAttribute("data-dragging")).toBe(false);
    expect(lineFields(targetBox).map((field) => field.value)).toEqual(["Hex bolt"]);
    expect(within(targetBox).getAllByText("new")).toHaveLength(1);
    expect(lineFields(sourceBox).map((field) => field.value)).toEqual(["Hex bolt"]);
  });

  it("drops the same card twice as two rows that are edited apart", async () => {
    const errors = vi.spyOn(console, "error");
    const { sourceBox, targetBox } = renderBoxes();
    const handle = () => within(sourceBox).getAllByRole("button", { name: "Drag" })[1] as HTMLElement;
    await drag(handle());
    await drag(handle());
    const [first, second] = lineFields(targetBox);
    fireEvent.change(first as HTMLInputElement, { target: { value: "Hex bolt, zinc" } });
    expect(lineFields(targetBox).map((field) => field.value)).toEqual(["Hex bolt, zinc", "Hex bolt"]);
    expect(second).toBe(lineFields(targetBox)[1]);
    expect(errors).not.toHaveBeenCalledWith(
      expect.stringContaining("same key"),
      expect.anything(),
      expect.anything(),
    );
    errors.mockRestore();
  });

  it("drags the whole record from an empty card slot, built into a row by the rule", async () => {
    const { sourceBox, targetBox } = renderBoxes();
    const handle = within(sourceBox).getAllByRole("button", { name: "Drag" })[0] as HTMLElement;
    await drag(handle, { release: false });
    expect(ghostLines()).toEqual(["ORD-1", "no customer"]);
    expect(handle.closest(".dv-card")?.getAttribute("data-dragging")).toBe("true");
    await act(async () => fireEvent.pointerUp(window, OVER_TARGET));
    expect(lineFields(targetBox).map((field) => field.value)).toEqual(["ORD-1"]);
  });

  it("takes nothing into a read-only box and offers no handles there", async () => {
    const { sourceBox, targetBox } = renderBoxes({ targetReadOnly: true });
    expect(within(targetBox).queryAllByRole("button", { name: "Drag" })).toEqual([]);
    const handle = within(sourceBox).getAllByRole("button", { name: "Drag" })[1] as HTMLElement;
    await drag(handle, { release: false });
    expect(targetBox.hasAttribute("data-drop-target")).toBe(false);
    await act(async () => fireEvent.pointerUp(window, OVER_TARGET));
    expect(within(targetBox).queryByText("Hex bolt")).toBeNull();
    expect(winElementRegistry.hitTest(600, 100)?.docId).toBeUndefined();
  });
});
