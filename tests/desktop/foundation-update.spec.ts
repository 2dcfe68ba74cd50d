import { execFileSync } from "node:child_process";
import {
  chmodSync,
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import { appBinary, DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { appVersion } from "../support/paths";
import { visibleWindowsNamed } from "../support/x11";

// Signed updates end to end: the local server publishes a manifest and an executable
// signed with the minisign tool under a key made for this run; the app under test is
// installed in a folder of its own and configured with that key.

let work: string;
let server: StartedServer;
let publicKey: string;
let updatesDir: string;
// The update on offer: the next patch release after the built version.
const nextVersion = appVersion.replace(/\d+$/, (patch) => String(Number(patch) + 1));
let built: string; // this run's copy of the build, so a rebuild meanwhile changes nothing here

function minisign(...args: string[]) {
  execFileSync("minisign", args, { stdio: "ignore" });
}

/** A different executable that still runs: this build with bytes appended after the ELF image. */
function updatedExecutable(): Buffer {
  return Buffer.concat([readFileSync(built), Buffer.from(`\nquorvel ${nextVersion} release\n`)]);
}

/**
 * Puts `contents` on the update host and returns the base64 of its signature file, signed
 * as the release process does: with the release's identity as the trusted comment.
 */
function publishFile(
  name: string,
  contents: Buffer,
  key = join(work, "key.sec"),
  signedAs = nextVersion,
): string {
  const file = join(updatesDir, name);
  writeFileSync(file, contents);
  minisign("-S", "-s", key, "-m", file, "-t", `quorvel linux-x86_64 ${signedAs}`);
  return readFileSync(`${file}.minisig`).toString("base64");
}

function publishManifest(version: string, file: string, signature: string, url?: string) {
  const manifest = {
    version,
    notes: "Signed test release",
    pub_date: "2026-12-15T10:00:00Z",
    platforms: { "linux-x86_64": { url: url ?? `${server.baseUrl}quorvel-updates/${file}`, signature } },
  };
  writeFileSync(join(updatesDir, "latest.json"), JSON.stringify(manifest));
}

/** The process started from `binary` (other tests may run quorvel processes too). */
function processRunning(binary: string): number | undefined {
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      if (readlinkSync(`/proc/${entry}/exe`) === binary) return Number(entry);
    } catch {
      // Gone, or not ours to inspect.
    }
  }
  return undefined;
}

/** A private installation of the current build. */
function install(): { folder: string; binary: string } {
  const folder = mkdtempSync(join(work, "install-"));
  const binary = join(folder, "quorvel");
  copyFileSync(built, binary);
  chmodSync(binary, 0o755);
  return { folder, binary };
}

function startInstalled(binary: string) {
  return DesktopApp.start({
    binary,
    env: {
      QUORVEL_UPDATE_MANIFEST_URL: `${server.baseUrl}quorvel-updates/latest.json`,
      QUORVEL_UPDATE_PUBLIC_KEY: publicKey,
    },
  });
}

const showsUpdateButton = (app: DesktopApp) =>
  waitFor(() => app.execute<boolean>("return !!document.querySelector('.os-sign-in__update')"));

test.beforeAll(async () => {
  work = mkdtempSync(join(tmpdir(), "quorvel-update-"));
  built = join(work, "built-quorvel");
  copyFileSync(appBinary, built);
  minisign("-G", "-W", "-p", join(work, "key.pub"), "-s", join(work, "key.sec"));
  minisign("-G", "-W", "-p", join(work, "other.pub"), "-s", join(work, "other.sec"));
  publicKey = readFileSync(join(work, "key.pub")).toString("base64");
  const dataDir = join(work, "server");
  updatesDir = join(dataDir, "updates");
  mkdirSync(updatesDir, { recursive: true });
  server = await startServer({ dataDir });
});
test.afterAll(async () => {
  await server?.stop();
  rmSync(work, { recursive: true, force: true });
});

test("installs a signed update from the local server and restarts into it", async () => {
  const update = updatedExecutable();
  publishManifest(nextVersion, `quorvel-${nextVersion}`, publishFile(`quorvel-${nextVersion}`, update));
  const { folder, binary } = install();
  const app = await startInstalled(binary);
  let restartedPid: number | undefined;
  try {
    await showsUpdateButton(app);
    expect(
      await app.execute<string>("return document.querySelector('.os-sign-in__update').textContent"),
    ).toBe("update available");
    const pid = processRunning(binary);
    await app.execute("document.querySelector('.os-sign-in__update').click()");

    // The same process replaces its image with the installed file, opens a new window
    // and, on its sign-in screen, checks for updates again.
    const checks = () => server.output().split("update manifest requested by Quorvel/").length - 1;
    await waitFor(async () => checks() >= 2, 30_000);
    expect(readFileSync(binary).equals(update)).toBe(true);
    expect(readdirSync(folder)).toEqual(["quorvel"]);
    restartedPid = pid;
    expect(readlinkSync(`/proc/${pid}/exe`)).toBe(binary);
    expect(statSync(`/proc/${pid}/exe`).ino).toBe(statSync(binary).ino);
    await waitFor(async () => (await visibleWindowsNamed(app.display.display, "Quorvel")).length === 1);
  } finally {
    if (restartedPid) process.kill(restartedPid, "SIGTERM");
    await app.stop();
  }
});

test("refuses a tampered update, shows why in the progress window and changes nothing", async () => {
  const update = updatedExecutable();
  const signature = publishFile(`quorvel-${nextVersion}`, update);
  update[update.length - 100] ^= 0x01;
  writeFileSync(join(updatesDir, `quorvel-${nextVersion}-tampered`), update);
  publishManifest(nextVersion, `quorvel-${nextVersion}-tampered`, signature);
  const { folder, binary } = install();
  const app = await startInstalled(binary);
  try {
    await showsUpdateButton(app);
    await app.execute("document.querySelector('.os-sign-in__update').click()");
    const error = await waitFor(() =>
      app.execute<string | null>(
        "return document.querySelector('.os-update-progress__line--error')?.textContent",
      ),
    );
    expect(error).toBe("✗  the update signature does not match the downloaded file");
    expect(
      await app.execute<string>("return document.querySelector('.os-update-progress__title').textContent"),
    ).toBe("Installing Update");
    expect(
      await app.execute<string>("return document.querySelector('.os-sign-in__update').textContent"),
    ).toBe("installing...");
    expect(readFileSync(binary).equals(readFileSync(built))).toBe(true);
    expect(readdirSync(folder)).toEqual(["quorvel"]);
  } finally {
    await app.stop();
  }
});

test("never installs an unsigned, foreign-key, plain-HTTP, older or differently signed update", async () => {
  const update = updatedExecutable();
  const good = publishFile(`quorvel-${nextVersion}`, update);
  const foreign = publishFile(`quorvel-${nextVersion}-foreign`, update, join(work, "other.sec"));
  // An older release's file, signed as what it is, offered under a newer version.
  const older = publishFile("quorvel-0.1.30", update, join(work, "key.sec"), "0.1.30");
  const { folder, binary } = install();
  publishManifest("0.1.30", `quorvel-${nextVersion}`, good);
  const app = await startInstalled(binary);
  try {
    expect(await app.call("shell", "updater_check")).toEqual({ ok: true, value: null });

    const cases: [string, string, string | undefined, string][] = [
      [`quorvel-${nextVersion}`, "", undefined, "the update signature is not a minisign signature"],
      [`quorvel-${nextVersion}-foreign`, foreign, undefined, "the update was signed with another key"],
      [
        "quorvel-0.1.30",
        older,
        undefined,
        `the update is signed as "quorvel linux-x86_64 0.1.30", not as "quorvel linux-x86_64 ${nextVersion}"`,
      ],
      [
        `quorvel-${nextVersion}`,
        good,
        `http://updates.quorvel.example/quorvel-updates/quorvel-${nextVersion}`,
        `refusing http://updates.quorvel.example/quorvel-updates/quorvel-${nextVersion}: updates are only fetched over HTTPS`,
      ],
    ];
    for (const [file, signature, url, error] of cases) {
      publishManifest(nextVersion, file, signature, url);
      const check = await app.call("shell", "updater_check");
      expect(check).toMatchObject({ ok: true, value: { version: nextVersion, currentVersion: appVersion } });
      const outcome = await app.call("shell", "updater_download_and_install");
      expect(outcome.ok).toBe(false);
      expect(String((outcome as { error: unknown }).error).startsWith(error)).toBe(true);
    }
    expect(readFileSync(binary).equals(readFileSync(built))).toBe(true);
    expect(readdirSync(folder)).toEqual(["quorvel"]);
  } finally {
    await app.stop();
  }
});
