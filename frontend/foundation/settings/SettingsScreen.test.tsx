import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { SoundSettingsContext } from "../soundSettings/SoundSettingsContext";
import type { SoundSettings } from "../soundSettings/useStoredSoundSettings";
import { ToolProvider } from "../ToolProvider";
import { SettingsScreen, type SettingsScreenProps } from "./SettingsScreen";

function sound(level: number, enabled = level > 1): SoundSettings {
  return {
    enabled,
    volume: [0.33, 0.33, 0.66, 1][level - 1] ?? 1,
    level,
    setEnabled: vi.fn(),
    setVolume: vi.fn(),
    setLevel: vi.fn(),
  };
}

async function openSettings(
  props: Partial<SettingsScreenProps> = {},
  soundSettings: SoundSettings | null = null,
) {
  const onClose = vi.fn();
  render(
    <ToolProvider>
      <SoundSettingsContext.Provider value={soundSettings}>
        <SettingsScreen open onClose={onClose} {...props} />
      </SoundSettingsContext.Provider>
    </ToolProvider>,
  );
  // The version query fails outside the desktop app.
  await screen.findByText("vunknown");
  return { onClose, user: userEvent.setup() };
}

const row = (name: string | RegExp) => screen.getByRole("button", { name });

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
  document.documentElement.style.removeProperty("--font-size");
});

describe("settings screen", () => {
  it("shows the environment and no optional rows when nothing optional is given", async () => {
    localStorage.setItem("systemEnv", "demo");
    await openSettings();
    expect(screen.getByText("demo")).toBeTruthy();
    for (const name of [/^Sounds/, /^Columns/, /^Get Support/, /Update Available/, /^Operations/])
      expect(screen.queryByRole("button", { name })).toBeNull();
    expect(row("Log Out")).toBeTruthy();
  });

  it("cycles the font size from Large to Normal and stores it", async () => {
    localStorage.setItem("fontSize", "12px");
    const { user } = await openSettings();
    expect(row(/Font Size/).textContent).toBe("Font Size Large");
    await user.click(row(/Font Size/));
    expect(row(/Font Size/).textContent).toBe("Font Size Normal");
    expect(localStorage.getItem("fontSize")).toBe("11px");
    expect(document.documentElement.style.getPropertyValue("--font-size")).toBe("11px");
    await user.click(row(/Font Size/));
    expect(row(/Font Size/).textContent).toBe("Font Size Small");
  });

  it("hands the next column choice to the setter: 3 Columns becomes 1 Column", async () => {
    const onDockCapacityChange = vi.fn();
    const { user } = await openSettings({ dockCapacity: 2, onDockCapacityChange });
    expect(row(/Columns/).textContent).toBe("Columns 3 Columns");
    await user.click(row(/Columns/));
    expect(onDockCapacityChange).toHaveBeenCalledWith(0);
  });

  it("switches the theme at once and stores it", async () => {
    const { user } = await openSettings();
    await user.click(row(/Dark Mode/));
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    expect(localStorage.getItem("theme")).toBe("dark");
    await user.click(row(/Dark Mode/));
    expect(document.documentElement.hasAttribute("data-theme")).toBe(false);
    expect(localStorage.getItem("theme")).toBe("light");
  });

  it.each([
    [3, true, 3],
    [4, true, 4],
    [1, false, 0],
  ])("lights the boxes up to level %i", async (level, enabled, lit) => {
    const settings = sound(level, enabled);
    const { user } = await openSettings({}, settings);
    const boxes = [
      screen.getByLabelText("Sound off"),
      ...[1, 2, 3].map((n) => screen.getByLabelText(`Sound level ${n}`)),
    ];
    expect(boxes.map((box) => box.classList.contains("os-sound-box--lit"))).toEqual(
      [1, 2, 3, 4].map((n) => n <= lit),
    );
    await user.click(screen.getByLabelText("Sound off"));
    expect(settings.setLevel).toHaveBeenCalledWith(1);
  });

  it("closes on Escape while open, and only then", async () => {
    const { onClose, user } = await openSettings();
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);

    const onClosedClose = vi.fn();
    render(
      <ToolProvider>
        <SettingsScreen open={false} onClose={onClosedClose} />
      </ToolProvider>,
    );
    await user.keyboard("{Escape}");
    expect(onClosedClose).not.toHaveBeenCalled();
  });

  it("switches the mode and closes; Operations is lit for any mode but admin", async () => {
    const onModeChange = vi.fn();
    const { onClose, user } = await openSettings({ mode: "operations", onModeChange });
    expect(row(/Operations/).querySelector(".os-toggle--on")).not.toBeNull();
    expect(row(/Administration/).querySelector(".os-toggle--on")).toBeNull();
    await user.click(row(/Administration/));
    expect(onModeChange).toHaveBeenCalledWith("admin");
    expect(onClose).toHaveBeenCalled();
  });

  it.each([
    [{ sharing: true, pending: false, agentOnline: true }, "active", false],
    [{ sharing: false, pending: true, agentOnline: true }, "pending", false],
    [{ sharing: false, pending: false, agentOnline: false }, "offline", false],
    [{ sharing: false, pending: false, agentOnline: true }, "online", true],
  ])("shows support %o as %s and requests only when possible", async (state, text, requests) => {
    const requestSupport = vi.fn();
    const { onClose, user } = await openSettings({ support: { ...state, requestSupport } });
    expect(row(/Get Support/).textContent).toBe(`Get Support ${text}`);
    await user.click(row(/Get Support/));
    expect(requestSupport).toHaveBeenCalledTimes(requests ? 1 : 0);
    expect(onClose).toHaveBeenCalledTimes(requests ? 1 : 0);
  });
});
