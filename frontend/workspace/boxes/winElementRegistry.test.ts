import { afterEach, describe, expect, it } from "vitest";
import { winElementRegistry } from "./winElementRegistry";

function boxAt(left: number, top: number, width: number, height: number, zIndex?: number): HTMLElement {
  const element = document.createElement("section");
  if (zIndex !== undefined) element.style.zIndex = String(zIndex);
  document.body.append(element);
  element.getBoundingClientRect = () => new DOMRect(left, top, width, height);
  return element;
}

const registered: string[] = [];
function register(id: string, element: HTMLElement) {
  winElementRegistry.register(id, element);
  registered.push(id);
}

afterEach(() => {
  for (const id of registered.splice(0)) winElementRegistry.unregister(id);
  document.body.replaceChildren();
});

describe("winElementRegistry hit test", () => {
  it("finds the box with the highest stacking order under the point, edges included", () => {
    const dock = boxAt(0, 0, 500, 500);
    const low = boxAt(100, 100, 300, 300, 1001);
    const high = boxAt(200, 200, 300, 300, 1002);
    const onFileDrop = () => {};
    register("dock-left", dock);
    register("a", low);
    register("b", high);
    winElementRegistry.setDocument("b", "doc-b", "order");
    winElementRegistry.setFileDropHandler("b", onFileDrop);

    expect(winElementRegistry.hitTest(250, 250)).toEqual({
      winId: "b",
      winEl: high,
      docId: "doc-b",
      entity: "order",
      onFileDrop,
    });
    expect(winElementRegistry.hitTest(150, 150)?.winId).toBe("a");
    expect(winElementRegistry.hitTest(400, 400)?.winId).toBe("b"); // a's corner and b's inside: b is higher
    expect(winElementRegistry.hitTest(500, 500)?.winId).toBe("b"); // on b's right and bottom edges
    expect(winElementRegistry.hitTest(50, 450)?.winId).toBe("dock-left");
    expect(winElementRegistry.hitTest(501, 600)).toBeNull();
  });

  it("forgets a box's document when cleared and the box when unregistered", () => {
    register("a", boxAt(0, 0, 100, 100, 1001));
    winElementRegistry.setDocument("a", "d", "order");
    winElementRegistry.clearDocument("a");
    expect(winElementRegistry.hitTest(50, 50)).toMatchObject({
      winId: "a",
      docId: undefined,
      entity: undefined,
    });
    winElementRegistry.unregister("a");
    expect(winElementRegistry.hitTest(50, 50)).toBeNull();
  });
});
