import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { globalBoxHooks } from "../boxes/globalBoxHooks";
import { useWorkSpaceActions, useWorkSpaceState } from "./useWorkSpace";
import { WorkSpaceProvider } from "./WorkSpaceProvider";

const wrapper = ({ children }: { children: ReactNode }) => <WorkSpaceProvider>{children}</WorkSpaceProvider>;
const renderWorkSpace = () =>
  renderHook(() => ({ actions: useWorkSpaceActions(), state: useWorkSpaceState() }), { wrapper });

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  globalBoxHooks.postFetch = undefined;
});

describe("WorkSpaceProvider", () => {
  it("keeps the layout in page storage and comes back with it", () => {
    localStorage.setItem("os_dock_capacity", "2");
    const first = renderWorkSpace();
    act(() => {
      first.result.current.actions.cascadeOpen("order", "a");
      first.result.current.actions.cascadeOpen("order", "b");
      first.result.current.actions.cascadeOpen("company", "c");
      first.result.current.actions.openReport("sales", "a", "Sales");
    });
    act(() => first.result.current.actions.setDockCapacity(1));
    expect(localStorage.getItem("os_dock_capacity")).toBe("1");
    expect(JSON.parse(localStorage.getItem("os_dock_state_v2") ?? "")).toEqual({
      left: { entity: "order", documentId: "a" },
      right: null,
    });
    expect(
      JSON.parse(localStorage.getItem("os_float_state_v2") ?? "").map((box: { id: string }) => box.id),
    ).toEqual(["c", "b"]);
    first.unmount();

    const second = renderWorkSpace();
    expect(second.result.current.state.dockLeft).toEqual({ entity: "order", documentId: "a" });
    expect(second.result.current.state.floats.map(({ id, minimized }) => ({ id, minimized }))).toEqual([
      { id: "c", minimized: true },
      { id: "b", minimized: true },
    ]);
  });

  it("raises a new box after the current event", () => {
    const { result } = renderWorkSpace();
    act(() => {
      result.current.actions.openWindow({}, { id: "a" });
      result.current.actions.openWindow({}, { id: "b" });
      result.current.actions.openWindow({}, { id: "a" });
    });
    expect(result.current.state.floats.map((box) => box.zIndex)).toEqual([1001, 1002]);
    // Each open raises its box after the event, in turn: the last one asked for ends on top.
    act(() => vi.runAllTimers());
    expect(result.current.state.floats.map((box) => box.zIndex)).toEqual([1005, 1004]);
  });

  it("fills the global box hooks while it exists", () => {
    const { unmount } = renderWorkSpace();
    expect(typeof globalBoxHooks.openBox).toBe("function");
    expect(typeof globalBoxHooks.minimizeWindow).toBe("function");
    unmount();
    expect(globalBoxHooks.openBox).toBeUndefined();
    expect(globalBoxHooks.openSnapshotWindow).toBeUndefined();
  });

  it("opens a stored snapshot read-only and a live view titled NOW; a failure opens nothing", async () => {
    const { result } = renderWorkSpace();
    const postFetch = vi.fn(async (_path: string, body?: object) => {
      if ("snapshot_id" in (body ?? {})) throw new Error("gone");
      return { data: { document_title: "Acme" }, entity: "company", older_id: "x@2", newer_id: "x@4" };
    });
    globalBoxHooks.postFetch = postFetch as never;
    vi.spyOn(console, "error").mockImplementation(() => {});
    await act(() => result.current.actions.openSnapshotWindow("x@3"));
    expect(console.error).toHaveBeenCalledWith("[openSnapshotWindow]", expect.any(Error));
    expect(result.current.state.floats).toEqual([]);

    await act(() => result.current.actions.openLiveSnapshotWindow("x", "company"));
    expect(postFetch).toHaveBeenLastCalledWith("api/snapshotFetch", { document_id: "x", entity: "company" });
    expect(result.current.state.floats[0]).toMatchObject({
      id: "snapshot-live-x",
      kind: "snapshot",
      title: "NOW :: Acme",
      readonly: true,
      payload: {
        snapshotId: "live-x",
        snapshotDate: null,
        createdBy: null,
        olderSnapshotId: "x@2",
        newerSnapshotId: null,
      },
    });
  });

  it.each([
    [useWorkSpaceActions, "useWorkSpaceActions must be inside <WorkSpaceProvider>"],
    [useWorkSpaceState, "useWorkSpaceState must be inside <WorkSpaceProvider>"],
  ])("refuses to be used outside the provider", (hook, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => hook())).toThrow(message);
  });
});
