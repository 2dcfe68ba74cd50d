import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { expect, test } from "@playwright/test";
import { repoRoot } from "../support/desktopApp";
import { startDisplay, waitFor } from "../support/display";
import { hasEnded } from "../support/processes";
import { visibleWindowsNamed, windowPid } from "../support/x11";

// The per-user installation (scripts/install-desktop.sh): the desktop entry it writes makes
// the app the handler of quorvel:// links, so a welcome link opened anywhere on the desktop
// starts the installed app with that link. What the app does with the link is tested in
// foundation-session.spec.ts.

const execFileAsync = promisify(execFile);

test("an installed app opens quorvel:// links from the desktop", async () => {
  const root = mkdtempSync(join(tmpdir(), "quorvel-install-"));
  const env = {
    ...process.env,
    XDG_DATA_HOME: join(root, "data"),
    XDG_CONFIG_HOME: join(root, "config"),
    PREFIX: join(root, "prefix with space"),
  };
  const display = await startDisplay();
  let appPid: number | undefined;
  try {
    await execFileAsync("bash", [join(repoRoot, "scripts/install-desktop.sh")], { env });

    const link = "quorvel://welcome?token=from-an-e-mail";
    // The app inherits gio's standard streams, so gio's exit is the end to wait for.
    const gio = spawn("gio", ["open", link], { env: { ...env, DISPLAY: display.display }, stdio: "ignore" });
    expect((await once(gio, "exit"))[0]).toBe(0);
    const window = await waitFor(async () => (await visibleWindowsNamed(display.display, "Quorvel"))[0]);
    appPid = await windowPid(display.display, window);
    // The app blanks its arguments once read: other processes cannot read the token there.
    const argv = readFileSync(`/proc/${appPid}/cmdline`, "utf8").split("\0").filter(Boolean);
    expect(argv).toEqual([join(env.PREFIX, "bin/quorvel")]);
  } finally {
    if (appPid) {
      process.kill(appPid, "SIGTERM");
      const pid = appPid;
      await waitFor(async () => hasEnded(pid));
    }
    await display.stop();
    rmSync(root, { recursive: true, force: true });
  }
});

test("the installer refuses a folder whose name the desktop entry could not quote", async () => {
  const root = mkdtempSync(join(tmpdir(), "quorvel-install-"));
  const env = { ...process.env, XDG_DATA_HOME: join(root, "data"), PREFIX: join(root, "a$b") };
  try {
    const refused = await execFileAsync("bash", [join(repoRoot, "scripts/install-desktop.sh")], { env }).then(
      () => undefined,
      (error: { code: number; stdout: string }) => error,
    );
    expect(refused?.code).toBe(1);
    expect(refused?.stdout).toContain("cannot install to");
    expect(() => readFileSync(join(root, "data/applications/com.brenmark.quorvel.desktop"))).toThrow();
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});
