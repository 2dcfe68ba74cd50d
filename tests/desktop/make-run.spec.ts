import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { freePort, repoRoot } from "../support/desktopApp";
import { startDisplay, waitFor } from "../support/display";
import { visibleWindowsNamed, windowPid } from "../support/x11";

// What `make run` starts after its build: the local server, the `local` environment's
// address for the app (the default environment), and the app. When the app ends,
// nothing of it stays behind; when the server does not start, the app does not either.

function runScript(home: string, display: string, port: number, env: Record<string, string> = {}) {
  return spawn("bash", [join(repoRoot, "scripts/run.sh")], {
    env: {
      ...process.env,
      DISPLAY: display,
      HOME: home,
      XDG_DATA_HOME: join(home, ".local/share"),
      XDG_CONFIG_HOME: join(home, ".config"),
      LOCAL_SERVER_PORT: String(port),
      // Any free port, unless a test names one: 7301 may be in use on this machine.
      LOCAL_SERVER_SUPPORT_PORT: "0",
      LOCAL_SERVER_DATA: join(home, "server-data"),
      ...env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
}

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
  const supportPort = await freePort();
  const run = runScript(home, display.display, port, { LOCAL_SERVER_SUPPORT_PORT: String(supportPort) });
  run.stdout.resume();
  run.stderr.resume();
  try {
    const window = await waitFor(
      async () => (await visibleWindowsNamed(display.display, "Quorvel"))[0],
      60_000,
    );
    expect(JSON.parse(readFileSync(join(home, ".config/quorvel/environments.json"), "utf8"))).toEqual({
      default: "local",
      local: `http://127.0.0.1:${port}/`,
      support: `http://127.0.0.1:${supportPort}/`,
    });
    expect(await refusesConnections(port)).toBe(false);
    expect(await refusesConnections(supportPort)).toBe(false);

    process.kill(await windowPid(display.display, window), "SIGTERM");
    await once(run, "exit");
    await waitFor(() => refusesConnections(port));
    await waitFor(() => refusesConnections(supportPort));
  } finally {
    run.kill();
    await display.stop();
    rmSync(home, { recursive: true, force: true });
  }
});

test("the run script says why when the local server does not start, and starts no app", async () => {
  test.setTimeout(120_000); // the first case creates the demo database before it fails
  const home = mkdtempSync(join(tmpdir(), "quorvel-run-"));
  const display = await startDisplay(false);
  // Something else already listens on the server's port, so the server exits.
  const taken = createServer();
  await new Promise<void>((done) => taken.listen(0, "127.0.0.1", done));
  const takenPort = (taken.address() as { port: number }).port;
  const cases: [string, number, Record<string, string>, RegExp][] = [
    ["the port is taken", takenPort, {}, /did not start \(it exited/],
    ["it takes too long", await freePort(), { LOCAL_SERVER_START_TIMEOUT: "0" }, /did not start within 0 s/],
  ];
  try {
    for (const [name, port, env, reason] of cases) {
      const run = runScript(home, display.display, port, env);
      let output = "";
      run.stdout.setEncoding("utf8").on("data", (chunk: string) => (output += chunk));
      run.stderr.setEncoding("utf8").on("data", (chunk: string) => (output += chunk));
      const [code] = await once(run, "close");
      expect(code, name).toBe(1);
      expect(output, name).toMatch(reason);
      expect(output, name).toContain("the app is not started");
      expect(output, name).not.toContain("starting ");
      expect(await visibleWindowsNamed(display.display, "Quorvel"), name).toEqual([]);
    }
  } finally {
    taken.close();
    await display.stop();
    rmSync(home, { recursive: true, force: true });
  }
});
