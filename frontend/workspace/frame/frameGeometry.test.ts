import { describe, expect, it } from "vitest";
import { dragPosition, headerControls, resizeSize, spawnPlacement, widthClass } from "./frameGeometry";

const viewport = { width: 1300, height: 820 };

describe("spawn placement", () => {
  it.each([
    ["beside the press", "order", { x: 100, y: 100 }, viewport, { x: 112, y: 112, w: 780, h: 580 }],
    [
      "near the bottom-right corner: pushed up and left to fit",
      "order",
      { x: 1290, y: 810 },
      viewport,
      { x: 500, y: 160, w: 780, h: 580 },
    ],
    [
      "a report box near the corner",
      "report",
      { x: 1290, y: 810 },
      viewport,
      { x: 380, y: 100, w: 900, h: 640 },
    ],
    [
      "a window too small: never above 60 or left of 0",
      "order",
      { x: 500, y: 500 },
      { width: 600, height: 500 },
      { x: 0, y: 60, w: 780, h: 580 },
    ],
    ["at the top: below 60", "order", { x: 10, y: 0 }, viewport, { x: 22, y: 60, w: 780, h: 580 }],
    ["no known press", "order", null, viewport, { x: 50, y: 100, w: 780, h: 580 }],
  ])("%s", (_name, kind, press, size, expected) => {
    expect(spawnPlacement(kind, undefined, press, size)).toEqual(expected);
  });

  it("takes the box's own position, and its size when it has one", () => {
    expect(spawnPlacement("order", { x: 5, y: 70 }, { x: 1, y: 1 }, viewport)).toEqual({
      x: 5,
      y: 70,
      w: 780,
      h: 580,
    });
    expect(spawnPlacement("order", { x: 5, y: 70, w: 500, h: 400 }, null, viewport)).toEqual({
      x: 5,
      y: 70,
      w: 500,
      h: 400,
    });
  });
});

describe("dragging and resizing", () => {
  it.each([
    ["far right: 180 px stay on screen", 5000, 0, { x: 1120, y: 200 }],
    ["far left: 180 px stay on screen", -5000, 0, { x: -600, y: 200 }],
    ["upwards: the top stops at 60", 0, -5000, { x: 100, y: 60 }],
    ["downwards: the top stops 80 above the bottom", 0, 5000, { x: 100, y: 740 }],
    ["within bounds", 30, -40, { x: 130, y: 160 }],
  ])("%s", (_name, dx, dy, expected) => {
    expect(dragPosition({ x: 100, y: 200 }, 780, dx, dy, viewport)).toEqual(expected);
  });

  it.each([
    ["shrinks to at least 420 x 300", -2000, -2000, { width: 420, height: 300 }],
    ["grows to 40 px from the right and bottom edges", 2000, 2000, { width: 1000, height: 600 }],
    ["within bounds", 20, 10, { width: 800, height: 590 }],
  ])("%s", (_name, dx, dy, expected) => {
    expect(resizeSize({ width: 780, height: 580 }, { x: 260, y: 180 }, dx, dy, viewport)).toEqual(expected);
  });

  it("never resizes below the minimum even when the box sits beyond the edge", () => {
    expect(resizeSize({ width: 780, height: 580 }, { x: 1200, y: 800 }, 50, 50, viewport)).toEqual({
      width: 420,
      height: 300,
    });
  });
});

describe("header controls", () => {
  const base = { capacity: 2, kind: "order", readonly: false, canSave: true };
  it.each([
    [400, "wide"],
    [365, "wide"],
    [364, "narrow"],
    [300, "narrow"],
    [270, "narrow"],
    [269, "compact"],
    [null, "wide"],
  ] as const)("a docked box %s px wide is %s", (width, expected) => {
    expect(widthClass(width)).toBe(expected);
  });

  it.each([
    [
      "left slot, wide",
      { place: "dock-left", widthClass: "wide" },
      ["close", "title", "unclip", "move-right", "content-controls", "header-menu", "save-state"],
    ],
    [
      "right slot, wide",
      { place: "dock-right", widthClass: "wide" },
      ["close", "title", "unclip", "move-left", "content-controls", "header-menu", "save-state"],
    ],
    [
      "left slot, one dock column",
      { place: "dock-left", widthClass: "wide", capacity: 1 },
      ["close", "title", "unclip", "content-controls", "header-menu", "save-state"],
    ],
    [
      "a 300 px dock: no unclip, move or menu, the save state stays",
      { place: "dock-left", widthClass: "narrow" },
      ["close", "title", "save-state"],
    ],
    ["a 250 px dock: only close", { place: "dock-left", widthClass: "compact" }, ["close"]],
    [
      "floating, capacity 2",
      { place: "float", widthClass: "wide" },
      ["close", "title", "clip-left", "clip-right", "content-controls", "header-menu", "save-state"],
    ],
    [
      "floating, capacity 1",
      { place: "float", widthClass: "wide", capacity: 1 },
      ["close", "title", "clip-dock", "content-controls", "header-menu", "save-state"],
    ],
    [
      "floating, capacity 0",
      { place: "float", widthClass: "wide", capacity: 0 },
      ["close", "title", "content-controls", "header-menu", "save-state"],
    ],
    [
      "a document that may not be saved",
      { place: "float", widthClass: "wide", capacity: 0, canSave: false },
      ["close", "title", "content-controls", "header-menu"],
    ],
    [
      "a floating snapshot",
      { place: "float", widthClass: "wide", kind: "snapshot", readonly: true },
      ["close", "title", "snapshot-labels", "content-controls"],
    ],
  ] as const)("%s", (_name, input, expected) => {
    expect(headerControls({ ...base, ...input })).toEqual(expected);
  });
});
