import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { winElementRegistry } from "../boxes/winElementRegistry";
import { fileDrag, lookupRowDrag } from "./dragDescription";
import { LotDragProvider } from "./LotDragProvider";
import { useDragSource } from "./useDragSource";
import { useLotDrag } from "./useLotDrag";

const file = {
  _id: "file-1",
  file_name: "invoice.pdf",
  file_upload_status: "Processed",
  file_document_id: "S",
};

function Sources({ onOpen }: { onOpen: () => void }) {
  const dragSource = useDragSource();
  const { isDragging } = useLotDrag();
  return (
    <div>
      <output>{isDragging ? "dragging" : "idle"}</output>
      <button type="button" {...dragSource(() => fileDrag(file))}>
        handle
      </button>
      <button
        type="button"
        onClick={onOpen}
        {...dragSource(() => lookupRowDrag("order", { _id: "R" }), { threshold: 6 })}
      >
        row
      </button>
    </div>
  );
}

function renderSources(postFetch = async () => ({})) {
  const onOpen = vi.fn();
  const view = renderInWorkspace(
    <LotDragProvider>
      <Sources onOpen={onOpen} />
    </LotDragProvider>,
    { postFetch },
  );
  return { ...view, onOpen };
}

const state = () => document.querySelector("output")?.textContent;
const labels = () => document.querySelectorAll(".os-lot-ghost").length;
const pressEscape = () =>
  act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));

afterEach(() => {
  pressEscape();
  winElementRegistry.unregister("target-box");
});

describe("LotDragProvider", () => {
  it("reports using the accessor outside the provider", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Sources onOpen={() => {}} />)).toThrow(
      "useLotDrag must be used inside <LotDragProvider>",
    );
    log.mockRestore();
  });

  it("runs one drag at a time: a press on a handle starts it, Escape ends it", () => {
    renderSources();
    fireEvent.pointerDown(screen.getByRole("button", { name: "handle" }), { button: 0 });
    expect(state()).toBe("dragging");
    fireEvent.pointerDown(screen.getByRole("button", { name: "handle" }), { button: 0 });
    expect(labels()).toBe(1);
    pressEscape();
    expect(state()).toBe("idle");
    expect(labels()).toBe(0);
  });

  it("leaves a plain click on a row a click, and swallows the click that ends a row drag", () => {
    const { onOpen } = renderSources();
    const row = screen.getByRole("button", { name: "row" });
    fireEvent.pointerDown(row, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(window, { clientX: 13, clientY: 12 });
    fireEvent.pointerUp(window, { clientX: 13, clientY: 12 });
    fireEvent.click(row);
    expect(state()).toBe("idle");
    expect(onOpen).toHaveBeenCalledTimes(1);

    fireEvent.pointerDown(row, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(window, { clientX: 30, clientY: 10 });
    expect(state()).toBe("dragging");
    fireEvent.pointerUp(window, { clientX: 30, clientY: 10 });
    fireEvent.click(row);
    expect(onOpen).toHaveBeenCalledTimes(1);
  });

  it("moves a file dropped on another document's box with api/fileMove", async () => {
    const box = document.createElement("section");
    box.getBoundingClientRect = () => DOMRect.fromRect({ x: 100, y: 0, width: 200, height: 200 });
    winElementRegistry.register("target-box", box);
    winElementRegistry.setDocument("target-box", "T", "company");
    const { server } = renderSources();
    fireEvent.pointerDown(screen.getByRole("button", { name: "handle" }), { button: 0 });
    await act(async () => {
      fireEvent.pointerUp(window, { clientX: 150, clientY: 50 });
    });
    expect(server).toHaveBeenCalledWith("api/fileMove", {
      file_id: "file-1",
      target_document_id: "T",
      target_entity: "company",
    });
    expect(state()).toBe("idle");
  });
});
