import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { machineId } from "./machineId";
import { reloadPage } from "./reloadPage";
import { ToolProvider } from "./ToolProvider";
import { useTool } from "./useTool";

vi.mock("./reloadPage", () => ({ reloadPage: vi.fn() }));

const wrapper = ({ children }: { children: ReactNode }) => <ToolProvider>{children}</ToolProvider>;

beforeEach(() => {
  localStorage.clear();
  vi.mocked(reloadPage).mockClear();
});

describe("sign-in state", () => {
  it("starts signed in exactly when the current environment has a token", () => {
    localStorage.setItem("mainAccessToken", "t");
    expect(renderHook(() => useTool(), { wrapper }).result.current.authed).toBe(true);
    localStorage.setItem("systemEnv", "local");
    const { result } = renderHook(() => useTool(), { wrapper });
    expect(result.current.authed).toBe(false);
    act(() => result.current.onAuth());
    expect(result.current.authed).toBe(true);
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it("signs out of the current environment only, then reloads", async () => {
    localStorage.setItem("systemEnv", "demo");
    localStorage.setItem("demoAccessToken", "d");
    localStorage.setItem("mainAccessToken", "m");
    const { result } = renderHook(() => useTool(), { wrapper });
    act(() => result.current.logout());
    expect(localStorage.getItem("demoAccessToken")).toBeNull();
    expect(localStorage.getItem("mainAccessToken")).toBe("m");
    await vi.waitFor(() => expect(reloadPage).toHaveBeenCalled());
  });

  it("runs a registered sign-out instead of its own", () => {
    localStorage.setItem("mainAccessToken", "m");
    const replacement = vi.fn();
    const { result } = renderHook(() => useTool(), { wrapper });
    act(() => result.current.registerLogout(replacement));
    act(() => result.current.logout());
    expect(replacement).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem("mainAccessToken")).toBe("m");
  });

  it("refuses useTool outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useTool())).toThrow("useTool must be used inside <ToolProvider />");
  });
});

describe("machine id", () => {
  it("is a version 4 UUID made once and kept", () => {
    const first = machineId();
    expect(first).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(machineId()).toBe(first);
    expect(localStorage.getItem("stavikMachineId")).toBe(first);
  });
});
