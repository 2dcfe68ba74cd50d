import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { nextEnvironment } from "./environments";
import { WindowControls } from "./WindowControls";

function installShell(fullscreen: boolean) {
  const shell = vi.fn(async (name: string) => (name === "window_is_fullscreen" ? fullscreen : null));
  Object.defineProperty(window, "__QUORVEL__", {
    value: { shell, invoke: vi.fn(), listen: vi.fn() },
    configurable: true,
  });
  return shell;
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  Reflect.deleteProperty(window, "__QUORVEL__");
});

describe("window controls", () => {
  it("tag every environment but main", () => {
    const { unmount } = render(<WindowControls />);
    expect(document.querySelector(".os-env-tag")).toBeNull();
    unmount();
    localStorage.setItem("systemEnv", "demo");
    render(<WindowControls />);
    const tag = document.querySelector<HTMLElement>(".os-env-tag");
    expect(tag?.textContent).toBe("demo");
    expect(tag?.style.background).toBe("rgb(254, 215, 170)");
  });

  it.each([
    [true, false],
    [false, true],
  ])("turn a window whose fullscreen is %s to fullscreen %s with Maximize", async (now, next) => {
    const shell = installShell(now);
    render(<WindowControls />);
    await userEvent.setup().click(screen.getByRole("button", { name: "Maximize" }));
    await vi.waitFor(() => expect(shell).toHaveBeenCalledWith("window_set_fullscreen", { fullscreen: next }));
    expect(shell).not.toHaveBeenCalledWith("window_toggle_maximize", expect.anything());
  });

  it("minimise and close the window", async () => {
    const shell = installShell(false);
    render(<WindowControls />);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Minimize" }));
    await user.click(screen.getByRole("button", { name: "Close" }));
    expect(shell.mock.calls.map(([name]) => name)).toEqual(["window_minimize", "window_close"]);
  });
});

describe("environment cycle", () => {
  it("goes main, demo, local and back to main", () => {
    expect(["main", "demo", "local"].map(nextEnvironment)).toEqual(["demo", "local", "main"]);
  });
});
