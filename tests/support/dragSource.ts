import { type ChildProcess, spawn } from "node:child_process";
import { join } from "node:path";
import { buildDir } from "./desktopApp";
import { stopProcess } from "./display";
import { theOnlyWindow, windowOrigin, xdotool } from "./x11";

/**
 * Drags files from another application (the test drag source, which offers them as a
 * file manager would) to a point on the screen and drops them there. The pointer hovers
 * over the point, moving a little, until the window there has accepted the drag (the
 * source reports it: GTK cancels a drag released over a target that has not said yes,
 * and WebKit says yes only after the page's dragover handler has run, which a busy or
 * just-started app takes a while to do) and `readyToDrop` agrees.
 */
export async function dropFilesFromAnotherApp(
  display: string,
  files: string[],
  at: { x: number; y: number },
  readyToDrop: (hovered: number) => Promise<boolean> = async () => true,
): Promise<void> {
  const source: ChildProcess = spawn(join(buildDir, "quorvel_test_drag_source"), files, {
    env: { ...process.env, DISPLAY: display },
    stdio: ["ignore", "pipe", "ignore"],
  });
  let accepted = false;
  source.stdout?.setEncoding("utf8").on("data", (chunk: string) => {
    for (const line of chunk.split("\n").filter(Boolean)) accepted = line === "accepted";
  });
  try {
    const sourceWindow = await theOnlyWindow(display, "drag source");
    await xdotool(display, "windowmove", sourceWindow, "1400", "850");
    const from = await windowOrigin(display, sourceWindow);
    await xdotool(display, "mousemove", String(from.x + 80), String(from.y + 40));
    await xdotool(display, "mousedown", "1");
    for (const [dx, dy] of [
      [20, 0],
      [-200, -200],
      [-600, -400],
    ] as const)
      await xdotool(display, "mousemove", String(from.x + 80 + dx), String(from.y + 40 + dy));
    const deadline = Date.now() + 15_000;
    for (let step = 0; ; step++) {
      await xdotool(
        display,
        "mousemove",
        String(Math.round(at.x + (step % 8) * 5)),
        String(Math.round(at.y)),
      );
      await new Promise((settle) => setTimeout(settle, 100));
      if (accepted && (await readyToDrop(step + 1))) break;
      if (Date.now() > deadline) throw new Error(`the drag was never ready to drop (accepted: ${accepted})`);
    }
    await xdotool(display, "mouseup", "1");
  } finally {
    await stopProcess(source);
  }
}
