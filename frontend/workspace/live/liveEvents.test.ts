import { afterEach, describe, expect, it, vi } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { docPatchListeners } from "../boxes/docPatchListeners";
import { type DocWindowHandle, docWindowRegistry } from "../boxes/docWindowRegistry";
import { globalBoxHooks } from "../boxes/globalBoxHooks";
import {
  catchUpOpenRecords,
  DOC_PATCH_EVENT,
  EXECUTE_FUNCTION_EVENT,
  type LiveTargets,
  mergeFlagged,
  onAllUpdate,
  onUserUpdate,
  onWorkspacePatch,
  onWorkspacePrepend,
  onWorkspaceRefresh,
} from "./liveEvents";

// The server's five events, each applied to what it names. How an open box takes a patch
// or an item (saved or unsaved) is the resolver's, tested with the boxes themselves.

function targets(): LiveTargets & Record<string, ReturnType<typeof vi.fn>> {
  return {
    socketUpdateTableRow: vi.fn(),
    setLinkCount: vi.fn(),
    setReminderCount: vi.fn(),
    setFlagCount: vi.fn(),
    setLockedDocs: vi.fn(),
    setFlaggedDocs: vi.fn(),
    signOut: vi.fn(),
  };
}

function openBox(documentId: string) {
  const handle = {
    entity: "order",
    getData: vi.fn(),
    getBoxConfig: vi.fn(),
    getInitialData: vi.fn(),
    updateData: vi.fn(),
    patchData: vi.fn(),
    prependData: vi.fn(),
    refresh: vi.fn(),
  } satisfies DocWindowHandle;
  docWindowRegistry.register(documentId, handle);
  return handle;
}

const registered: string[] = [];
afterEach(() => {
  for (const id of registered.splice(0)) {
    const handle = docWindowRegistry.get(id);
    if (handle) docWindowRegistry.unregister(id, handle);
  }
  globalBoxHooks.openBox = undefined;
});
const box = (id: string) => {
  registered.push(id);
  return openBox(id);
};

describe("record patches", () => {
  it.each([
    [false, "updateData"],
    [true, "patchData"],
  ])("dirty %s goes to the open box's %s, then to its listener and the page", (dirty, operation) => {
    const handle = box("7");
    const listener = vi.fn();
    const removeListener = docPatchListeners.set("7", listener);
    const seen: unknown[] = [];
    const onPatch = (event: Event) => seen.push((event as CustomEvent).detail);
    window.addEventListener(DOC_PATCH_EVENT, onPatch);
    onWorkspacePatch({ workspaceId: 7, patch: { order_status: "open" }, dirty });
    window.removeEventListener(DOC_PATCH_EVENT, onPatch);
    removeListener();
    expect(handle[operation as "updateData" | "patchData"]).toHaveBeenCalledWith({ order_status: "open" });
    expect(listener).toHaveBeenCalledWith({ order_status: "open" });
    expect(seen).toEqual([{ docId: "7", patch: { order_status: "open" } }]);
  });

  it("reaches the page also when no box shows the record, and ignores a malformed payload", () => {
    const seen = vi.fn();
    window.addEventListener(DOC_PATCH_EVENT, seen);
    onWorkspacePatch({ workspaceId: "closed", patch: { a: 1 } });
    onWorkspacePatch({ workspaceId: "closed", patch: "not a record" });
    onWorkspacePatch({ patch: { a: 1 } });
    window.removeEventListener(DOC_PATCH_EVENT, seen);
    expect(seen).toHaveBeenCalledTimes(1);
  });
});

describe("list items put first", () => {
  it.each([true, false])("go to the open box as they are, dirty %s", (dirty) => {
    const handle = box("o1");
    onWorkspacePrepend({ workspaceId: "o1", prependKey: "lines", prependValue: { _id: "l9" }, dirty });
    expect(handle.prependData).toHaveBeenCalledWith("lines", { _id: "l9" }, { dirty });
  });

  it("are dropped without an open box or a list key", () => {
    const handle = box("o1");
    onWorkspacePrepend({ workspaceId: "other", prependKey: "lines", prependValue: 1, dirty: false });
    onWorkspacePrepend({ workspaceId: "o1", prependValue: 1, dirty: false });
    expect(handle.prependData).not.toHaveBeenCalled();
  });
});

it("a catch-up fetches every open record again", () => {
  const handles = [box("a"), box("b")];
  catchUpOpenRecords();
  for (const handle of handles) expect(handle.refresh).toHaveBeenCalledTimes(1);
});

describe("user instructions", () => {
  it.each<[string, Rec, string, unknown[]]>([
    ["goOffline signs out", { label: "goOffline" }, "signOut", []],
    ["linkCount sets the link counter", { label: "linkCount", count: 3 }, "setLinkCount", [3]],
    [
      "a count that is no number clears it",
      { label: "reminderCount", count: "x" },
      "setReminderCount",
      [null],
    ],
  ])("%s", (_, action, target, args) => {
    const live = targets();
    onUserUpdate(live, { action });
    expect(live[target]).toHaveBeenCalledWith(...args);
  });

  it("executeFunction is broadcast in the page; forceOpenDoc opens the record", () => {
    const names: string[] = [];
    const onExecute = (event: Event) => names.push((event as CustomEvent).detail.functionName);
    window.addEventListener(EXECUTE_FUNCTION_EVENT, onExecute);
    onUserUpdate(targets(), { action: { label: "executeFunction", functionName: "initZones" } });
    window.removeEventListener(EXECUTE_FUNCTION_EVENT, onExecute);
    expect(names).toEqual(["initZones"]);
    globalBoxHooks.openBox = vi.fn();
    onUserUpdate(targets(), { action: { label: "forceOpenDoc", entity: "order", _id: 42 } });
    expect(globalBoxHooks.openBox).toHaveBeenCalledWith("order", "42");
  });

  it("ignores unknown labels and a missing action", () => {
    const live = targets();
    onUserUpdate(live, { action: { label: "somethingNew" } });
    onUserUpdate(live, {});
    onUserUpdate(live, null);
    for (const setter of Object.values(live)) expect(setter).not.toHaveBeenCalled();
  });
});

describe("shared updates", () => {
  it("replace the lock map whole and set the flag counter; unknown names change nothing", () => {
    const live = targets();
    onAllUpdate(live, { updateName: "lockedDocs", updateDoc: { a: { user_id: "u" } } });
    onAllUpdate(live, { updateName: "flagCount", updateDoc: 4 });
    onAllUpdate(live, { updateName: "somethingNew", updateDoc: {} });
    expect(live.setLockedDocs).toHaveBeenCalledWith({ a: { user_id: "u" } });
    expect(live.setFlagCount).toHaveBeenCalledWith(4);
    expect(live.setFlaggedDocs).not.toHaveBeenCalled();
  });

  it("merge flagged records: a named id is set or cleared, the others keep their state", () => {
    expect(mergeFlagged({ a: true, b: true }, { b: false, c: true })).toEqual({ a: true, c: true });
  });

  it("refresh a list row of the entity, new or not", () => {
    const live = targets();
    onWorkspaceRefresh(live, { entity: "order", dataDoc: { _id: "1" }, newDocument: true });
    onWorkspaceRefresh(live, { entity: "order" });
    expect(live.socketUpdateTableRow).toHaveBeenCalledTimes(1);
    expect(live.socketUpdateTableRow).toHaveBeenCalledWith("order", { _id: "1" }, true);
  });
});
