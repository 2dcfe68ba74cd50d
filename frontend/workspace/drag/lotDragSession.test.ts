import { afterEach, beforeEach, describe, expect, it, type Mock, vi } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import type { DocWindowHandle } from "../boxes/docWindowRegistry";
import type { WinHit } from "../boxes/winElementRegistry";
import { rowIdentity } from "../records/rowIdentity";
import type { DragDescription } from "./dragDescription";
import { DRAGGING_CLASS, type LotDragEnvironment, runLotDrag } from "./lotDragSession";

// Boxes side by side, 100 pixels wide: the source document's own box, an order with a
// tab bar, a company (no rule reaches it) and a box that shows no document.
const boxes = [
  { docId: "S", entity: "order" },
  { docId: "A", entity: "order" },
  { docId: "B", entity: "company" },
  { docId: undefined, entity: undefined },
].map((box, index) => ({ ...box, winId: `box-${index}`, winEl: document.createElement("section") }));
const over = { own: 50, order: 150, company: 250, empty: 350, nothing: 450 };

function handleFor(entity: string, record: Rec): DocWindowHandle & { record: Rec } {
  const handle = {
    entity,
    record,
    getData: () => handle.record,
    getBoxConfig: () => ({
      workspaceSchema: { sections: [{ section_type: "section_tabs", section_key: "meta__order_tab" }] },
    }),
    getInitialData: () => handle.record,
    updateData: vi.fn((fields: Rec) => {
      handle.record = { ...handle.record, ...fields };
    }),
    patchData: vi.fn(),
    prependData: vi.fn((key: string, item: unknown) => {
      handle.record = { ...handle.record, [key]: [item, ...((handle.record[key] as unknown[]) ?? [])] };
    }),
    refresh: vi.fn(),
  };
  return handle;
}

type TestHandle = ReturnType<typeof handleFor>;
let handles: { S: TestHandle; A: TestHandle; B: TestHandle };
/** Documents whose box is not registered as a document box. */
let unregistered: Set<string>;
let environment: LotDragEnvironment & {
  onEnd: Mock<() => void>;
  moveFile: Mock<LotDragEnvironment["moveFile"]>;
};

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "setTimeout"] });
  handles = {
    S: handleFor("order", { _id: "S", order_lines: [] }),
    A: handleFor("order", {
      _id: "A",
      document_number: "ORD-2",
      meta__order_tab: "order_payments",
      order_lines: [],
    }),
    B: handleFor("company", { _id: "B" }),
  };
  unregistered = new Set();
  environment = {
    hitTest: (x: number): WinHit | null => boxes[Math.floor(x / 100)] ?? null,
    documentHandle: (id) => (unregistered.has(id) ? undefined : handles[id as keyof typeof handles]),
    dropRules: () => ({
      order: {
        order_lines: { order: { drop_transfer_key: "order_lines" } },
        order_customer: {
          order: {
            drop_target_key: "order_lines",
            drop_target_defaults: {
              line_from: "$source.document_number",
              line_to: "$target.document_number",
            },
          },
        },
      },
    }),
    moveFile: vi.fn<LotDragEnvironment["moveFile"]>(() => Promise.resolve({})),
    onEnd: vi.fn<() => void>(),
  };
});

// Drags a test leaves running are ended, so their listeners do not act in the next test.
const running: Array<() => void> = [];
const start = (description: DragDescription) => running.push(runLotDrag(description, environment));

afterEach(() => {
  for (const end of running.splice(0)) end();
  for (const box of boxes) box.winEl.removeAttribute("data-drop-target");
  vi.useRealTimers();
});

const row = { _id: "line-1", line_description: "Bolt", line_quantity: 4 };
const rowDrag: DragDescription = {
  lotRow: row,
  originDoc: { _id: "S", document_number: "ORD-1" },
  sourceEntity: "order",
  sourceField: "order_lines",
  sourceDocumentId: "S",
  ghostLine1: "Bolt",
  ghostLine2: "4 x $2.00",
};
const fileDragOf: DragDescription = {
  dragType: "file",
  lotRow: { _id: "file-1", file_name: "invoice.pdf", file_document_id: "S" },
  sourceEntity: "file",
  sourceField: "file_document_id",
  sourceDocumentId: "S",
};

const pointer = (type: string, x: number) =>
  window.dispatchEvent(new MouseEvent(type, { clientX: x, clientY: 20 }));
const moveTo = (x: number) => {
  pointer("pointermove", x);
  vi.advanceTimersToNextFrame();
};
const label = () => document.querySelector<HTMLElement>(".os-lot-ghost");
const marked = () =>
  boxes.filter((box) => box.winEl.hasAttribute("data-drop-target")).map((box) => box.docId);
const settle = () => vi.advanceTimersByTimeAsync(0);

describe("a running drag", () => {
  it("shows its label from the first move and the grabbing cursor over the application", () => {
    start(rowDrag);
    expect(document.documentElement.classList.contains(DRAGGING_CLASS)).toBe(true);
    expect(label()?.hidden).toBe(true);
    moveTo(over.nothing);
    expect(label()?.hidden).toBe(false);
    expect(label()?.textContent).toBe("Bolt4 x $2.00");
  });

  it.each([
    ["Escape", () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))],
    ["the application losing focus", () => window.dispatchEvent(new Event("blur"))],
    [
      "the page being hidden",
      () => {
        vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
        document.dispatchEvent(new Event("visibilitychange"));
      },
    ],
    ["a cancelled pointer", () => pointer("pointercancel", over.order)],
  ])("ends on %s without dropping anything", (_, endIt) => {
    start(rowDrag);
    moveTo(over.order);
    expect(marked()).toEqual(["A"]);
    pointer("pointermove", over.company);
    endIt();
    vi.restoreAllMocks();
    expect(environment.onEnd).toHaveBeenCalledTimes(1);
    expect(label()).toBeNull();
    expect(marked()).toEqual([]);
    expect(document.documentElement.classList.contains(DRAGGING_CLASS)).toBe(false);
    // Its listeners are gone and its pending frame is cancelled.
    vi.advanceTimersToNextFrame();
    moveTo(over.order);
    pointer("pointerup", over.order);
    expect(marked()).toEqual([]);
    expect(handles.A.prependData).not.toHaveBeenCalled();
    expect(environment.onEnd).toHaveBeenCalledTimes(1);
  });

  it("keeps running on other keys", () => {
    start(rowDrag);
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" }));
    expect(environment.onEnd).not.toHaveBeenCalled();
    expect(label()).not.toBeNull();
  });
});

describe("hovering", () => {
  it("marks a target with a rule and switches its tab bar to the rule's list on the next frame", () => {
    start(rowDrag);
    pointer("pointermove", over.order);
    expect(marked()).toEqual([]);
    expect(handles.A.updateData).not.toHaveBeenCalled();
    vi.advanceTimersToNextFrame();
    expect(marked()).toEqual(["A"]);
    expect(handles.A.updateData).toHaveBeenCalledWith({ meta__order_tab: "order_lines" });
    // Moving within the same target does not switch again.
    moveTo(over.order + 10);
    expect(handles.A.updateData).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["its own document's box", over.own],
    ["a box of an entity without a rule", over.company],
    ["a box that shows no document", over.empty],
    ["no box", over.nothing],
  ])("marks nothing over %s", (_, x) => {
    start(rowDrag);
    moveTo(over.order);
    moveTo(x);
    expect(marked()).toEqual([]);
    pointer("pointerup", x);
    expect(handles.S.prependData).not.toHaveBeenCalled();
    expect(handles.A.prependData).not.toHaveBeenCalled();
    expect(handles.B.prependData).not.toHaveBeenCalled();
  });

  it("marks no box whose document is not open in a document box", () => {
    unregistered.add("A");
    start(rowDrag);
    moveTo(over.order);
    expect(marked()).toEqual([]);
  });

  it("takes any other document box as a file's target", () => {
    start(fileDragOf);
    moveTo(over.company);
    expect(marked()).toEqual(["B"]);
    moveTo(over.own);
    expect(marked()).toEqual([]);
  });
});

describe("releasing", () => {
  it("puts a copy of the row, marked new, at the front of the transfer list; twice gives two rows", async () => {
    for (let drop = 0; drop < 2; drop++) {
      start(rowDrag);
      moveTo(over.order);
      pointer("pointerup", over.order);
      await settle();
    }
    const lines = handles.A.record.order_lines as Rec[];
    expect(lines).toHaveLength(2);
    for (const line of lines) expect(line).toMatchObject({ ...row, temp: true });
    // Two rows of their own, neither taken for the row they copy.
    expect(new Set([row, ...lines].map(rowIdentity)).size).toBe(3);
    expect(environment.onEnd).toHaveBeenCalledTimes(2);
    expect(marked()).toEqual([]);
  });

  it("builds a row from the rule with the source document and the target's current record", async () => {
    start({ ...rowDrag, sourceField: "order_customer" });
    pointer("pointerup", over.order);
    await settle();
    const [line] = handles.A.record.order_lines as Rec[];
    expect(line).toMatchObject({ line_from: "ORD-1", line_to: "ORD-2", temp: true });
  });

  it("moves a dropped file to the target and ends when the server has answered", async () => {
    let answer: (value: unknown) => void = () => {};
    environment.moveFile.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    start(fileDragOf);
    moveTo(over.company);
    pointer("pointerup", over.company);
    expect(environment.moveFile).toHaveBeenCalledWith(
      fileDragOf.lotRow,
      expect.objectContaining({ docId: "B", entity: "company" }),
    );
    await settle();
    expect(environment.onEnd).not.toHaveBeenCalled();
    answer({});
    await settle();
    expect(environment.onEnd).toHaveBeenCalledTimes(1);
    expect(label()).toBeNull();
  });

  it("ends a refused file move with nothing changed", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    environment.moveFile.mockRejectedValue(new Error("Record not found"));
    start(fileDragOf);
    pointer("pointerup", over.company);
    await settle();
    expect(environment.onEnd).toHaveBeenCalledTimes(1);
    expect(log).toHaveBeenCalled();
    log.mockRestore();
  });

  it("does nothing where there is no target", async () => {
    start(fileDragOf);
    pointer("pointerup", over.nothing);
    await settle();
    expect(environment.moveFile).not.toHaveBeenCalled();
    expect(environment.onEnd).toHaveBeenCalledTimes(1);
  });
});
