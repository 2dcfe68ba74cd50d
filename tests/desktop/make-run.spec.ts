import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { freePort, repoRoot } from "../support/desktopApp";
import { startDisplay, waitFor } from "../support/display";
import { visibleWindowsNamed, windowPid } from "../support/x11";

// What `make run` starts after its build: the local server, the `local` environment's
// address for the app, and the app. When the app ends, nothing of it stays behind.

const refusesConnections = (port: number) =>
  new Promise<boolean>((resolve) => {
    const socket = connect(port, "127.0.0.1");
    socket.once("connect", () => {
      socket.destroy();
      resolve(false);
    });
    socket.once("error", () => resolve(true));
  });

test("the run script starts the server and the app, and ends both when the app closes", async () => {
  test.setTimeout(90_000);
  const home = mkdtempSync(join(tmpdir(), "quorvel-run-"));
  const display = await startDisplay();
  const port = await freePort();
  const run = spawn("bash", [join(repoRoot, "scripts/run.sh")], {
    env: {
      ...process.env,
      DISPLAY: display.display,
      HOME: home,
      XDG_DATA_HOME: join(home, ".local/share"),
      XDG_CONFIG_HOME: join(home, ".config"),
      LOCAL_SERVER_PORT: String(port),
      LOCAL_SERVER_DATA: join(home, "server-data"),
    },
    stdio: "ignore",
  });
  try {
    const window = await waitFor(
      async () => (await visibleWindowsNamed(display.display, "Quorvel"))[0],
      60_000,
    );
    expect(JSON.parse(readFileSync(join(home, ".config/quorvel/environments.json"), "utf8"))).toEqual({
      local: `http://127.0.0.1:${port}/`,
    });
    expect(await refusesConnections(port)).toBe(false);

    process.kill(await windowPid(display.display, window), "SIGTERM");
    await once(run, "exit");
    await waitFor(() => refusesConnections(port));
  } finally {
    run.kill();
    await display.stop();
    rmSync(home, { recursive: true, force: true });
  }
});
