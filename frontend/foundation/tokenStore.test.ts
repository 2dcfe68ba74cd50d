import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The desktop shell's side of the token store, as the bridge sees it.
function installShell(snapshot: Record<string, string>) {
  const calls: { name: string; args: unknown }[] = [];
  let release: () => void = () => {};
  const bridge = {
    invoke: vi.fn(),
    listen: vi.fn(),
    shell: vi.fn(async (name: string, args: unknown) => {
      calls.push({ name, args });
      if (name === "token_store_snapshot") return snapshot;
      // Native writes take a moment; the page must not wait for them to read.
      await new Promise<void>((resolve) => {
        release = resolve;
      });
      return null;
    }),
  };
  Object.defineProperty(window, "__QUORVEL__", { value: bridge, configurable: true });
  return { calls, release: () => release() };
}

async function freshTokenStore() {
  vi.resetModules();
  return import("./tokenStore");
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  Reflect.deleteProperty(window, "__QUORVEL__");
});

describe("token store in the desktop app", () => {
  it("reads the native snapshot synchronously and never touches page storage", async () => {
    const shell = installShell({ mainAccessToken: "from-keyring" });
    localStorage.setItem("mainAccessToken", "stale-page-copy");
    const tokens = await freshTokenStore();
    await tokens.loadTokenStore();

    expect(tokens.readToken("mainAccessToken")).toBe("from-keyring");
    tokens.writeToken("localAccessToken", "secret-1");
    expect(tokens.readToken("localAccessToken")).toBe("secret-1");
    tokens.removeToken("mainAccessToken");
    expect(tokens.readToken("mainAccessToken")).toBeNull();
    expect(localStorage.getItem("localAccessToken")).toBeNull();
    expect(localStorage.getItem("mainAccessToken")).toBe("stale-page-copy");

    // Changes reach the native store one after another, in call order.
    await vi.waitFor(() => expect(shell.calls).toHaveLength(2));
    shell.release();
    await vi.waitFor(() => expect(shell.calls).toHaveLength(3));
    shell.release();
    await tokens.tokenWritesSettled();
    expect(shell.calls.slice(1)).toEqual([
      { name: "token_store_write", args: { key: "localAccessToken", value: "secret-1" } },
      { name: "token_store_remove", args: { key: "mainAccessToken" } },
    ]);
  });
});

describe("token store in a plain browser", () => {
  it("falls back to page storage, since no protected storage exists there", async () => {
    const tokens = await freshTokenStore();
    await tokens.loadTokenStore();
    tokens.writeToken("demoAccessToken", "t");
    expect(localStorage.getItem("demoAccessToken")).toBe("t");
    tokens.removeToken("demoAccessToken");
    expect(tokens.readToken("demoAccessToken")).toBeNull();
  });
});
