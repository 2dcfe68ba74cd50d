import { execFile } from "node:child_process";
import { closeSync, mkdtempSync, openSync, rmSync, writeSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { appProcessOn, treeMemoryKiB } from "../support/processes";
import { printTable } from "../support/report";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";

// Intake upload of a 300 MB file on loopback: the desktop app's multipart upload (16 MiB
// parts sliced from the file as they go) beside curl sending the same parts to the same
// endpoint in one run, and the app's memory (all its processes) while it uploads.
// Asserts nothing.

const MiB = 1024 * 1024;
const size = 300 * MiB;
const partSize = 16 * MiB;
const run = promisify(execFile);

/**
 * Writes the dirty pages out before a measured upload: both uploads write 300 MB to the
 * server's disk, and one must not pay for the writeback of what came before it.
 */
async function settleDisk(): Promise<void> {
  await run("sync");
}

function writeFile(path: string, bytes: number, offset = 0): void {
  const block = Buffer.alloc(MiB);
  for (let i = 0; i < block.length; i++) block[i] = (i * 131) & 0xff;
  const fd = openSync(path, "w");
  try {
    for (let written = 0; written < bytes; written += block.length) {
      block[0] = (offset + written / MiB) & 0xff;
      writeSync(fd, block, 0, Math.min(block.length, bytes - written));
    }
  } finally {
    closeSync(fd);
  }
}

async function post(
  server: StartedServer,
  token: string,
  path: string,
  body: object,
): Promise<Record<string, unknown>> {
  const answer = await fetch(`${server.baseUrl}${path}`, {
    method: "POST",
    headers: {
      "Content-Type": "application/json",
      Authorization: `Bearer ${token}`,
      "X-Request-OS": "tamsel",
    },
    body: JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`${path}: ${answer.status} ${await answer.text()}`);
  return (await answer.json()) as Record<string, unknown>;
}

/** The file's parts as files of their own, for curl to send. */
function partFiles(folder: string): string[] {
  const parts = Math.ceil(size / partSize);
  const paths = Array.from({ length: parts }, (_, index) => join(folder, `part-${index + 1}`));
  paths.forEach((path, index) => {
    writeFile(path, Math.min(partSize, size - index * partSize), index * 16);
  });
  return paths;
}

/** Seconds for curl to send every part (one curl run, a `--next` per part), start and completion included. */
async function curlUpload(server: StartedServer, token: string, paths: string[]): Promise<number> {
  await settleDisk();
  const started = performance.now();
  const start = await post(server, token, "api/intakeUploadStart", {
    filename: "curl.bin",
    contentType: "application/octet-stream",
    size,
  });
  const args: string[] = [];
  paths.forEach((path, index) => {
    if (index > 0) args.push("--next");
    args.push(
      "-s",
      "-w",
      "\n",
      "-H",
      `Authorization: Bearer ${token}`,
      "-F",
      `key=${start.key}`,
      "-F",
      `uploadId=${start.uploadId}`,
      "-F",
      `partNumber=${index + 1}`,
      "-F",
      `chunk=@${path};filename=curl.bin.part-${index + 1}`,
      `${server.baseUrl}api/intakeUploadPart`,
    );
  });
  const { stdout } = await run("curl", args, { maxBuffer: 1 << 20 });
  const receipts = stdout
    .trim()
    .split("\n")
    .map((line) => (JSON.parse(line) as { part: unknown }).part);
  await post(server, token, "api/intakeUploadComplete", {
    intake_id: start.intake_id,
    key: start.key,
    uploadId: start.uploadId,
    parts: receipts,
  });
  return (performance.now() - started) / 1000;
}

test("intake upload benchmark", async () => {
  test.setTimeout(600_000);
  const server = await startServer();
  const home = homeForServer(server);
  const folder = mkdtempSync(join(tmpdir(), "quorvel-intake-bench-"));
  let app: DesktopApp | undefined;
  const rows: string[][] = [];
  try {
    const file = join(folder, "upload.bin");
    writeFile(file, size);
    const auth = await fetch(`${server.baseUrl}api/auth`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ email: server.demoEmail, password: server.demoPassword }),
    });
    const { accessToken } = (await auth.json()) as { accessToken: string };
    const paths = partFiles(folder);
    const curlBefore = await curlUpload(server, accessToken, paths);

    app = await startSignedIn(
      server,
      home.home,
      { os_app_mode: "admin", os_admin_route: "modeling" },
      {},
      '[data-loom-id="intake"]',
    );
    const root = appProcessOn(app.display.display).pid;
    await new Promise((settle) => setTimeout(settle, 2000));
    const baseline = treeMemoryKiB(root);
    await app.execute("performance.setResourceTimingBufferSize(5000); performance.clearResourceTimings();");
    await settleDisk();
    await app.setInputFile('input[type="file"]', file);

    // Memory every 100 ms until the completion's answer has arrived.
    let peak = baseline;
    const timing = await waitFor(async () => {
      const now = treeMemoryKiB(root);
      if (now.pss > peak.pss) peak = now;
      return (app as DesktopApp).execute<{ start: number; end: number } | false>(
        `const entries = performance.getEntriesByType("resource");
           const start = entries.find((entry) => entry.name.endsWith("api/intakeUploadStart"));
           const end = entries.find((entry) => entry.name.endsWith("api/intakeUploadComplete"));
           return start && end ? { start: start.startTime, end: end.responseEnd } : false;`,
      );
    }, 300_000);
    const appSeconds = (timing.end - timing.start) / 1000;
    // curl once before and once after the app, so neither side runs on a fresher machine.
    const curlSeconds = (curlBefore + (await curlUpload(server, accessToken, paths))) / 2;
    const megabytes = size / MiB;
    const ratio = curlSeconds / appSeconds;
    const growth = (peak.pss - baseline.pss) / 1024;
    rows.push(
      [
        "curl: the same 19 parts in one run, start and completion included (mean of a run before and after)",
        `${(megabytes / curlSeconds).toFixed(0)} MB/s (${curlSeconds.toFixed(2)} s)`,
        "",
      ],
      [
        "desktop app: file chosen, parts sliced from it as they go",
        `${(megabytes / appSeconds).toFixed(0)} MB/s (${appSeconds.toFixed(2)} s)`,
        "",
      ],
      ["app throughput / curl's", `${ratio.toFixed(2)}x`, "≥ 0.80x"],
      [
        `app memory growth during the upload, PSS of ${peak.processes} processes`,
        `${growth.toFixed(0)} MB (${(baseline.pss / 1024).toFixed(0)} → ${(peak.pss / 1024).toFixed(0)} MB)`,
        "≤ 64 MB",
      ],
    );
  } finally {
    await app?.stop();
    await server.stop();
    home.remove();
    rmSync(folder, { recursive: true, force: true });
  }
  printTable("Intake upload of 300 MB on loopback (local server)", ["measure", "figure", "target"], rows);
});
