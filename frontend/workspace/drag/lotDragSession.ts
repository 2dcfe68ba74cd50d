import type { Rec } from "../../foundation/jsonRecord";
import { DROP_TARGET_ATTRIBUTE } from "../boxes/winElementRegistry";
import { type DragDescription, ghostLines } from "./dragDescription";
import { droppedRow, tabBarKey } from "./dropRules";
import { type DropTarget, type DropTargetLookup, findDropTarget, sameTarget } from "./dropTarget";

/** The class on the root element while a drag runs: grabbing cursor, no text selection. */
export const DRAGGING_CLASS = "os-lot-dragging";

export interface LotDragEnvironment extends DropTargetLookup {
  /** Moves a dragged file to the target document; settles when the server has answered. */
  moveFile: (file: Rec, target: DropTarget) => Promise<unknown>;
  /** Called once when the drag has ended, however it ended. */
  onEnd: () => void;
}

function createLabel(description: DragDescription): HTMLElement {
  const label = document.createElement("div");
  label.className = "os-lot-ghost";
  label.setAttribute("role", "status");
  label.hidden = true;
  for (const text of ghostLines(description)) {
    const line = document.createElement("div");
    line.className = "os-lot-ghost__line";
    line.textContent = text;
    label.append(line);
  }
  return label;
}

// A target whose rule names a list shows it: its tab bar switches to that list's tab.
// The tab key is view state, so storing it is not an unsaved change.
function showListTab(target: DropTarget): void {
  if (!target.rule || !target.handle) return;
  target.handle.updateData({ [tabBarKey(target.handle.getBoxConfig())]: target.rule.listKey });
}

/**
 * Runs one drag from its start until a release, Escape, the application losing focus or
 * the page being hidden: a label follows the pointer, the box that would take the drop
 * is marked (checked at most once per animation frame), and a release over it drops.
 * Returns the function that ends the drag early.
 */
export function runLotDrag(description: DragDescription, environment: LotDragEnvironment): () => void {
  const label = createLabel(description);
  document.body.append(label);
  document.documentElement.classList.add(DRAGGING_CLASS);
  let target: DropTarget | null = null;
  let point: { x: number; y: number } | null = null;
  let frame: number | null = null;
  let releasing = false;
  let ended = false;

  const setTarget = (next: DropTarget | null) => {
    if (sameTarget(target, next)) return;
    target?.winEl.removeAttribute(DROP_TARGET_ATTRIBUTE);
    next?.winEl.setAttribute(DROP_TARGET_ATTRIBUTE, "");
    target = next;
    if (next) showListTab(next);
  };

  const onFrame = () => {
    frame = null;
    if (!point || ended) return;
    label.style.transform = `translate(${point.x}px, ${point.y}px)`;
    label.hidden = false;
    setTarget(findDropTarget(description, point.x, point.y, environment));
  };

  const onPointerMove = (event: PointerEvent) => {
    point = { x: event.clientX, y: event.clientY };
    if (frame === null) frame = requestAnimationFrame(onFrame);
  };

  const drop = async (x: number, y: number) => {
    const dropTarget = findDropTarget(description, x, y, environment);
    if (!dropTarget) return;
    if (description.dragType === "file") {
      await environment.moveFile(description.lotRow, dropTarget);
      return;
    }
    const { rule, handle } = dropTarget;
    if (!rule || !handle) return;
    const row = droppedRow(rule, {
      self: description.lotRow,
      source: description.originDoc,
      target: handle.getData(),
    });
    handle.prependData(rule.listKey, row);
  };

  const onPointerUp = (event: PointerEvent) => {
    if (releasing) return;
    releasing = true;
    drop(event.clientX, event.clientY)
      // The API client has shown the refusal; nothing changes on screen.
      .catch((error: unknown) => console.error("[LotDrag] drop failed:", error))
      .finally(end);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape") end();
  };
  const onVisibilityChange = () => {
    if (document.visibilityState === "hidden") end();
  };

  function end() {
    if (ended) return;
    ended = true;
    window.removeEventListener("pointermove", onPointerMove);
    window.removeEventListener("pointerup", onPointerUp);
    window.removeEventListener("pointercancel", end);
    window.removeEventListener("keydown", onKeyDown);
    window.removeEventListener("blur", end);
    document.removeEventListener("visibilitychange", onVisibilityChange);
    if (frame !== null) cancelAnimationFrame(frame);
    frame = null;
    label.remove();
    target?.winEl.removeAttribute(DROP_TARGET_ATTRIBUTE);
    target = null;
    document.documentElement.classList.remove(DRAGGING_CLASS);
    environment.onEnd();
  }

  window.addEventListener("pointermove", onPointerMove);
  window.addEventListener("pointerup", onPointerUp);
  window.addEventListener("pointercancel", end);
  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("blur", end);
  document.addEventListener("visibilitychange", onVisibilityChange);
  return end;
}
