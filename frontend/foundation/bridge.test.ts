import { describe, expect, it } from "vitest";
import { appWindow, invoke, isDesktopShell, listen } from "./bridge";

describe("bridge outside the desktop shell", () => {
  it("fails every call with a text naming the command, and never delivers events", async () => {
    expect(isDesktopShell()).toBe(false);
    await expect(invoke("pick_files")).rejects.toBe(
      "pick_files needs the Quorvel desktop app: the desktop shell is not available here",
    );
    await expect(appWindow.minimize()).rejects.toMatch(/^window_minimize needs the Quorvel desktop app/);
    const unlisten = await listen("support:diagnostic", () => {
      throw new Error("no event expected");
    });
    expect(unlisten).toBeTypeOf("function");
    unlisten();
  });
});
