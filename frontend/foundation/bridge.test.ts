import { afterEach, describe, expect, it, vi } from "vitest";
import { appWindow, invoke, isDesktopShell, listen, type NativeEventHandler } from "./bridge";

// A stand-in for the shell's page bridge: events go to the listeners of their name.
function installShellBridge() {
  const listeners = new Map<string, Set<NativeEventHandler<unknown>>>();
  const bridge = {
    invoke: vi.fn(),
    shell: vi.fn(),
    listen(event: string, handler: NativeEventHandler<unknown>) {
      const named = listeners.get(event) ?? new Set();
      listeners.set(event, named.add(handler));
      return () => named.delete(handler);
    },
    deliver(event: string, payload: unknown) {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload });
    },
  };
  Object.defineProperty(window, "__QUORVEL__", { value: bridge, configurable: true });
  return bridge;
}

afterEach(() => {
  Reflect.deleteProperty(window, "__QUORVEL__");
});

describe("bridge outside the desktop shell", () => {
  it("fails every call with a text naming the command", async () => {
    expect(isDesktopShell()).toBe(false);
    await expect(invoke("pick_files")).rejects.toBe(
      "pick_files needs the Quorvel desktop app: the desktop shell is not available here",
    );
    await expect(appWindow.minimize()).rejects.toMatch(/^window_minimize needs the Quorvel desktop app/);
  });

  it("never delivers events, not even from a shell bridge that appears later", async () => {
    const heard = vi.fn();
    const unlisten = await listen("support:diagnostic", heard);
    installShellBridge().deliver("support:diagnostic", { stage: "capture:start" });
    expect(heard).not.toHaveBeenCalled();
    expect(unlisten).toBeTypeOf("function");
    unlisten();
  });
});

describe("bridge inside the desktop shell", () => {
  it("delivers each event of the name listened to, until the listener unsubscribes", async () => {
    const shell = installShellBridge();
    const heard = vi.fn();
    const unlisten = await listen("support:diagnostic", heard);
    shell.deliver("support:native-status", { state: "idle" });
    shell.deliver("support:diagnostic", { stage: "capture:start" });
    expect(heard.mock.calls).toEqual([
      [{ event: "support:diagnostic", payload: { stage: "capture:start" } }],
    ]);
    unlisten();
    shell.deliver("support:diagnostic", { stage: "capture:stop" });
    expect(heard).toHaveBeenCalledTimes(1);
  });
});
