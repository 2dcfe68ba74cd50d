import { run, waitFor } from "./display";

// Facts about X11 windows on a test display, read with the standard X utilities.

export async function visibleWindowsNamed(display: string, name: string): Promise<string[]> {
  const out = await run("xdotool", ["search", "--onlyvisible", "--name", `^${name}$`], display);
  return out.split("\n").filter(Boolean);
}

export async function windowOrigin(display: string, id: string): Promise<{ x: number; y: number }> {
  const info = await run("xwininfo", ["-id", id], display);
  return {
    x: Number(/Absolute upper-left X:\s+(-?\d+)/.exec(info)?.[1]),
    y: Number(/Absolute upper-left Y:\s+(-?\d+)/.exec(info)?.[1]),
  };
}

export async function windowSize(display: string, id: string): Promise<{ width: number; height: number }> {
  const info = await run("xwininfo", ["-id", id], display);
  const width = Number(/Width: (\d+)/.exec(info)?.[1]);
  const height = Number(/Height: (\d+)/.exec(info)?.[1]);
  return { width, height };
}

export async function property(display: string, id: string, name: string): Promise<string> {
  return run("xprop", ["-id", id, name], display);
}

/** The process that owns a window (its _NET_WM_PID). */
export async function windowPid(display: string, id: string): Promise<number> {
  const pid = Number(/= (\d+)/.exec(await property(display, id, "_NET_WM_PID"))?.[1]);
  if (!pid) throw new Error(`window ${id} names no process`);
  return pid;
}

/** Real pointer and keyboard input through the X server (xdotool). */
export async function xdotool(display: string, ...args: string[]): Promise<string> {
  return run("xdotool", args, display);
}

export async function resizeWindow(display: string, id: string, width: number, height: number) {
  await run("xdotool", ["windowsize", id, String(width), String(height)], display);
}

export async function theOnlyWindow(display: string, name: string): Promise<string> {
  const ids = await waitFor(async () => {
    const found = await visibleWindowsNamed(display, name);
    return found.length > 0 && found;
  });
  if (ids.length !== 1) throw new Error(`expected one window named ${name}, found ${ids.length}`);
  return ids[0] as string;
}

/** Mapped override-redirect windows (menus and other pop-ups, which no window manager frames). */
export async function visiblePopups(display: string): Promise<string[]> {
  const tree = await run("xwininfo", ["-root", "-children"], display);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((match) => match[1] as string);
  const popups: string[] = [];
  for (const id of ids) {
    const info = await run("xwininfo", ["-id", id], display);
    if (info.includes("Map State: IsViewable") && info.includes("Override Redirect State: yes"))
      popups.push(id);
  }
  return popups;
}
