import { type ChildProcess, spawn } from "node:child_process";
import { once } from "node:events";
import type { Readable } from "node:stream";

// A private X server (Xvfb) with a window manager, so window hints, iconify and
// fullscreen behave as on a desktop.
export interface VirtualDisplay {
  display: string;
  stop(): Promise<void>;
}

export async function startDisplay(withWindowManager = true): Promise<VirtualDisplay> {
  // -displayfd: Xvfb picks a free display number and writes it to fd 3.
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const number = await readLine(xvfb.stdio[3] as Readable, xvfb);
  const display = `:${number}`;
  let windowManager: ChildProcess | undefined;
  if (withWindowManager) {
    try {
      windowManager = await startWindowManager(display);
    } catch (error) {
      await stopProcess(xvfb); // never leave a server behind
      throw error;
    }
  }
  return {
    display,
    async stop() {
      for (const child of [windowManager, xvfb]) await stopProcess(child);
    },
  };
}

// openbox, waiting until it has taken the screen; a start that stalls on a busy
// machine gets one more try.
async function startWindowManager(display: string): Promise<ChildProcess> {
  for (let attempt = 1; ; attempt++) {
    const openbox = spawn("openbox", ["--sm-disable"], {
      env: { ...process.env, DISPLAY: display },
      stdio: "ignore",
    });
    try {
      await waitFor(async () =>
        (await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], display)).includes("window id"),
      );
      return openbox;
    } catch (error) {
      await stopProcess(openbox);
      if (attempt === 2) throw error;
    }
  }
}

async function readLine(stream: Readable, owner: ChildProcess): Promise<string> {
  let text = "";
  const exited = once(owner, "exit").then(() => {
    throw new Error("Xvfb exited before it chose a display");
  });
  const line = new Promise<string>((resolve) => {
    stream.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) resolve(text.trim());
    });
  });
  return Promise.race([line, exited]);
}

export async function stopProcess(
  child: ChildProcess | undefined,
  signal: NodeJS.Signals = "SIGTERM",
): Promise<void> {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, "exit");
  child.kill(signal);
  const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
  await exited;
  clearTimeout(timer);
}

/** Runs an X11 utility against `display` and returns its standard output. */
export async function run(command: string, args: string[], display: string): Promise<string> {
  const child = spawn(command, args, {
    env: { ...process.env, DISPLAY: display },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let out = "";
  child.stdout.on("data", (chunk: Buffer) => {
    out += chunk.toString();
  });
  child.stderr.on("data", () => {});
  await once(child, "exit");
  return out;
}

export async function waitFor<T>(
  probe: () => Promise<T | false | undefined>,
  timeoutMs = 15_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => undefined);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`condition not met within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
