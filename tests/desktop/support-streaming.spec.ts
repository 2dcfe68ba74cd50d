import { existsSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { expect, test } from "@playwright/test";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { memoryKiB, newestProcessNamed } from "../support/processes";
import { theOnlyWindow, windowSize } from "../support/x11";
import {
  Agent,
  clearSupportEvents,
  diagnostics,
  invoke,
  recordSupportEvents,
  startSession,
} from "./support-agent";

// A support session end to end: the desktop app under Xvfb streams its own window
// to Debian's Chromium, the answering agent, over loopback.

const stagesOf = async (app: DesktopApp) => (await diagnostics(app)).map((d) => d.stage);
const count = async (app: DesktopApp, stage: string) =>
  (await stagesOf(app)).filter((s) => s === stage).length;

function pngSize(path: string): { width: number; height: number } {
  const header = readFileSync(path).subarray(16, 24);
  return { width: header.readUInt32BE(0), height: header.readUInt32BE(4) };
}

test.describe("native support streaming", () => {
  test.describe.configure({ timeout: 420_000 });
  let app: DesktopApp;
  let agent: Agent;

  test.beforeAll(async () => {
    // libnice skips loopback addresses unless told otherwise; this machine has no other.
    // Two malloc arenas instead of one per capture thread keep the memory figures
    // of the session loop below about what the sessions hold, not arena spread.
    app = await DesktopApp.start({ env: { QUORVEL_SUPPORT_LOOPBACK_ICE: "1", MALLOC_ARENA_MAX: "2" } });
    await recordSupportEvents(app);
    agent = await Agent.launch();
  });
  test.afterAll(async () => {
    await agent?.close();
    await app?.stop();
  });

  test("the agent watches the live window, with every step reported", async () => {
    expect(await invoke(app, "native_support_available")).toBe(true);
    const session = await startSession(app, agent, "e2e-session-1");
    expect(session.offer.description.type).toBe("offer");
    expect(session.offer.description.sdp).not.toContain("a=candidate");
    expect(session.offer.description.sdp).toContain(
      "a=fmtp:102 level-asymmetry-allowed=1;packetization-mode=1",
    );

    const windowId = await theOnlyWindow(app.display.display, "Quorvel");
    const size = await windowSize(app.display.display, windowId);
    const video = await waitFor(async () => {
      const current = await agent.video();
      return current.frames >= 20 && current;
    }, 20_000);
    expect({ width: video.width, height: video.height }).toEqual({
      width: size.width & ~1,
      height: size.height & ~1,
    });

    // Stats arrive every 2 s while frames flow.
    const stats = await waitFor(
      async () => (await diagnostics(app)).find((d) => d.stage === "capture:stats"),
      10_000,
    );
    const counters = JSON.parse(stats.detail as string);
    expect(Object.keys(counters)).toEqual([
      "bytesEncodedTotal",
      "encodeErrors",
      "firstFrameEncodedAt",
      "framesEncoded",
      "framesReceived",
      "framesSkipped",
      "lastEncodedBytes",
      "lastHeight",
      "lastWidth",
      "samplesDropped",
    ]);
    expect(counters.lastWidth).toBe(size.width);
    expect(counters.framesEncoded).toBeGreaterThan(10);

    const all = await diagnostics(app);
    const stages = all.map((d) => d.stage);
    expect(stages.slice(0, 6)).toEqual([
      "create-offer:start",
      "create-offer:start",
      "webrtc:peer-created",
      "webrtc:track-created",
      "webrtc:offer-sdp",
      "webrtc:offer-created",
    ]);
    // State changes may interleave with the command's own steps; these keep their order.
    const order = [
      "webrtc:offer-created",
      "webrtc:local-description-set",
      "capture:window-handle-found",
      "capture:window-valid",
      "capture:start",
      "capture:started",
      "capture:first-frame-received",
      "encoder:first-frame-encoded",
    ];
    const positions = order.map((s) => stages.indexOf(s));
    expect(positions.every((p) => p >= 0)).toBe(true);
    expect(positions).toEqual([...positions].sort((a, b) => a - b));
    expect(stages.filter((s) => s === "media:first-frame-sent")).toHaveLength(1);
    expect(all.every((d) => d.side === "client" && d.sessionId === "e2e-session-1")).toBe(true);
    expect(all.find((d) => d.stage === "capture:window-handle-found")?.detail).toBe(
      `XWindow(0x${Number(windowId).toString(16)})`,
    );
    expect(
      all.find((d) => d.stage === "webrtc:peer-connection-state" && d.message.endsWith(": connected")),
    ).toBeTruthy();
    // The status event carries the same records as the diagnostic event. The two events
    // are separate channels, so records of different threads may interleave differently.
    const statuses = await app.execute<unknown[]>("return window.__support.statuses");
    expect(statuses.length).toBeGreaterThan(10);
    await waitFor(async () => {
      const delivered = new Set((await diagnostics(app)).map((d) => JSON.stringify(d)));
      return statuses.every((s) => delivered.has(JSON.stringify(s)));
    }, 5_000);

    // The first frame of the session was saved as a picture of the whole window.
    const saved = all.find((d) => d.stage === "capture:debug-frame-saved")?.detail as string;
    expect(saved).toMatch(/os-quorvel-support-frame-e2e-session-1-\d+\.png$/);
    expect(pngSize(saved)).toEqual(size);
    rmSync(saved);

    // A second answer starts no second capture.
    await app.call("invoke", "native_support_set_answer", {
      description: { type: "answer", sdp: session.answer },
    });
    expect(await count(app, "capture:start")).toBe(1);

    await session.stopTrading();
    expect(await invoke(app, "native_support_stop")).toBeNull();
    expect((await stagesOf(app)).slice(-2)).toEqual(["support:stop", "support:stopped"]);
    await agent.hangUp();
  });

  test("fifty sessions in a row leave no thread, descriptor or memory behind", async () => {
    const appProcess = newestProcessNamed("quorvel");
    if (!appProcess) throw new Error("no quorvel process is running");
    const pid = appProcess.pid;
    const threads = () => readdirSync(`/proc/${pid}/task`).length;
    const descriptors = () => readdirSync(`/proc/${pid}/fd`).length;

    const runSession = async (index: number) => {
      await clearSupportEvents(app);
      const session = await startSession(app, agent, `leak-${index}`);
      await waitFor(async () => (await count(app, "media:first-frame-sent")) === 1, 20_000);
      await session.stopTrading();
      await invoke(app, "native_support_stop");
      await agent.hangUp();
      const saved = (await diagnostics(app)).find((d) => d.stage === "capture:debug-frame-saved")?.detail;
      if (saved && existsSync(saved)) rmSync(saved);
    };
    // Warm up: the first sessions load GStreamer plugins and fill the allocator's
    // per-thread arenas (each capture thread gets one) to their limit.
    for (let i = 0; i < 20; i++) await runSession(i);
    await new Promise((done) => setTimeout(done, 500));
    const before = { threads: threads(), descriptors: descriptors(), memory: memoryKiB(pid).rss };
    for (let i = 20; i < 45; i++) await runSession(i);
    const halfway = memoryKiB(pid).rss;
    for (let i = 45; i < 70; i++) await runSession(i);
    await new Promise((done) => setTimeout(done, 1000));
    const after = { threads: threads(), descriptors: descriptors(), memory: memoryKiB(pid).rss };
    console.log(
      `support sessions: before ${JSON.stringify(before)}, halfway ${halfway} KiB, after ${JSON.stringify(after)}`,
    );
    // Worker pools (GLib, GStreamer) keep a few idle threads for a while; a session
    // that leaked would leave 50 behind, so a small slack cannot hide a leak.
    const poolSlack = 4;
    expect(after.threads).toBeLessThanOrEqual(before.threads + poolSlack);
    expect(after.descriptors).toBeLessThanOrEqual(before.descriptors + poolSlack);
    // The allocator's per-thread arenas make RSS wander by tens of MB, but what one
    // session holds is far larger than 2 MB (a 1600×1000 frame alone is 6.4 MB, the
    // encoder and the webrtcbin pipeline more): 25 leaked sessions would show.
    const sessionsInSecondHalf = 25;
    expect(after.memory - halfway).toBeLessThan(sessionsInSecondHalf * 2 * 1024);
  });
});
