import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { readSoundSetting, soundLevel } from "./soundLevels";
import { useStoredSoundSettings } from "./useStoredSoundSettings";

beforeEach(() => localStorage.clear());

describe("sound levels", () => {
  it.each([
    [{ enabled: false, volume: 1 }, 1],
    [{ enabled: true, volume: 0.33 }, 2],
    [{ enabled: true, volume: 0.5 }, 3],
    [{ enabled: true, volume: 0.66 }, 3],
    [{ enabled: true, volume: 0.85 }, 4],
    [{ enabled: true, volume: 1 }, 4],
  ])("derives the level of %o as %i", (state, level) => {
    expect(soundLevel(state)).toBe(level);
  });

  it.each([
    ["off", false, 0.33],
    ["1", false, 0.33],
    ["2", true, 0.33],
    ["3", true, 0.66],
    ["4", true, 1],
    ["on", true, 1],
    ["7", true, 1],
    [null, true, 1],
  ])("reads the stored %s as enabled %s at volume %d", (stored, enabled, volume) => {
    expect(readSoundSetting(stored)).toEqual({ enabled, volume });
  });
});

describe("stored sound settings", () => {
  it("stores each level and reads it back after a reload", () => {
    const first = renderHook(() => useStoredSoundSettings());
    act(() => first.result.current.setLevel(3));
    expect(localStorage.getItem("sound")).toBe("3");
    expect(first.result.current).toMatchObject({ enabled: true, volume: 0.66, level: 3 });
    act(() => first.result.current.setLevel(1));
    expect(localStorage.getItem("sound")).toBe("off");

    const reloaded = renderHook(() => useStoredSoundSettings());
    expect(reloaded.result.current).toMatchObject({ enabled: false, level: 1 });
    act(() => reloaded.result.current.setEnabled(true));
    expect(reloaded.result.current).toMatchObject({ enabled: true, volume: 1, level: 4 });
    expect(localStorage.getItem("sound")).toBe("4");
  });

  it("changes the volume for this run only", () => {
    localStorage.setItem("sound", "2");
    const { result } = renderHook(() => useStoredSoundSettings());
    act(() => result.current.setVolume(0.9));
    expect(result.current.level).toBe(4);
    expect(localStorage.getItem("sound")).toBe("2");
  });
});
