import { test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import {
  AgentConsole,
  clearSupportEvents,
  diagnostics,
  pressGetSupport,
  recordSupportEvents,
} from "../desktop/support-agent";
import { delaysAfterRelay, recordShownFrames, recoveryTimes, shownFrames } from "../desktop/support-frames";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { LossyLink, routeConsoleThrough } from "../support/lossyLink";
import { animatePage } from "../support/movingPage";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import { measureStream, pause, printFigures, printSteps } from "./streamingFigures";

// Remote support figures through the whole loop a user and an agent meet: the signed-in
// app's "Get Support" pressed, the agent console (Chromium) accepting at once, the local
// support server between them. First a session on a clean loopback link: time to the
// first decoded picture, the app's CPU while the agent moves the pointer over it, then,
// while the page moves, received frames, bitrate and the app's CPU. Then a session whose only path is a relay dropping 2 % of the RTP/RTCP
// packets each way: recovery after each lost packet. Prints figures; asserts nothing.

const targetMbitPerSecond = 1.8; // the encoder's configured rate
const measureSeconds = 10;
const pointerSeconds = 20;
const lossSeconds = 20;
const lossFraction = 0.02;

const percentile = (sorted: number[], p: number) =>
  sorted.length ? (sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] as number) : Number.NaN;

test("support through Get Support and the agent console", async () => {
  test.setTimeout(400_000);
  let server: StartedServer | undefined;
  let home: ReturnType<typeof homeForServer> | undefined;
  let app: DesktopApp | undefined;
  const consoles: AgentConsole[] = [];
  const link = new LossyLink();
  try {
    server = await startServer();
    home = homeForServer(server);
    app = await startSignedIn(server, home.home, {}, { QUORVEL_SUPPORT_LOOPBACK_ICE: "1" });
    await recordSupportEvents(app);
    const started = app;
    const stopped = async () => (await diagnostics(started)).some((d) => d.stage === "support:stopped");

    // Clean link. The page is at rest until the first picture, then moves.
    const direct = await AgentConsole.open(server.supportUrl, server.agentName, server.agentPassword);
    consoles.push(direct);
    await direct.acceptNextRequestAtOnce();
    const pressedAt = await pressGetSupport(app);
    const first = await waitFor(async () => {
      const state = await direct.state();
      return state.firstFrameAt > 0 && state;
    }, 30_000);
    await pause(2000);
    // The workspace at rest, the agent's pointer going round over it.
    const [pointing] = await Promise.all([
      measureStream(app, () => direct.inbound(), pointerSeconds),
      direct.circlePointer(pointerSeconds * 1000),
    ]);
    await animatePage(app);
    await pause(2000);
    const moving = await measureStream(app, () => direct.inbound(), measureSeconds);
    await direct.endSession();
    await waitFor(stopped);
    const firstSessionSteps = await diagnostics(app);
    await clearSupportEvents(app);

    // Lossy link: a fresh session through the relay, clean until pictures flow, then
    // dropping packets for a while, then clean again so the last losses can recover.
    const lossy = await AgentConsole.open(server.supportUrl, server.agentName, server.agentPassword, (page) =>
      routeConsoleThrough(page, link),
    );
    consoles.push(lossy);
    await recordShownFrames(lossy);
    await lossy.acceptNextRequestAtOnce();
    await pressGetSupport(app);
    await waitFor(async () => (await lossy.state()).frames >= 20, 30_000);
    const cleanFrom = Date.now();
    await pause(5000);
    const beforeLoss = await lossy.inbound();
    const lossStartedAt = Date.now();
    link.lossFraction = lossFraction;
    const underLoss = await measureStream(app, () => lossy.inbound(), lossSeconds);
    link.lossFraction = 0;
    const afterLoss = await lossy.inbound();
    await pause(3000);
    // Recovery, per packet lost on its way to the agent: from the moment the relay
    // dropped it to the first picture shown afterwards that comes from the same captured
    // frame or a later one (matched by RTP timestamp, which SRTP leaves readable), i.e.
    // how long the agent's picture lags behind because of that loss. A retransmitted
    // packet completes its own frame; without one the decoder waits for a keyframe. It
    // includes the delay every frame has from the relay to the screen, printed beside it
    // (measured while the link was clean, from the frame's first packet).
    const shown = await shownFrames(lossy);
    const lost = link.mediaLostToAgent();
    const recovery = recoveryTimes(lost, shown).sort((a, b) => a - b);
    const cleanDelays = delaysAfterRelay(
      link.frameSentAt,
      shown.filter((frame) => frame.at >= cleanFrom && frame.at < lossStartedAt),
    ).sort((a, b) => a - b);
    await lossy.endSession();
    await waitFor(stopped);

    const freezes = afterLoss.freezeCount - beforeLoss.freezeCount;
    const frozenSeconds = afterLoss.totalFreezesDuration - beforeLoss.totalFreezesDuration;
    const ms = (value: number) => `${value.toFixed(0)} ms`;
    printFigures([
      [
        '"Get Support" pressed -> first decoded frame in the console',
        ms(first.firstFrameAt - pressedAt),
        "<= 1000 ms",
      ],
      [
        `received frames per second, moving page, ${measureSeconds} s`,
        moving.receivedFps.toFixed(1),
        ">= 18 (of 20)",
      ],
      ["  frames encoded per second by the app", moving.encodedFps.toFixed(1)],
      ["  keyframes decoded", String(moving.keyframes)],
      [
        `received bitrate, moving page, ${measureSeconds} s`,
        `${moving.mbitPerSecond.toFixed(2)} Mbit/s (${(moving.mbitPerSecond / targetMbitPerSecond).toFixed(2)}x)`,
        `<= 1.2x of ${targetMbitPerSecond} Mbit/s`,
      ],
      ["app CPU while streaming (% of one core)", `${moving.cpuPercent.toFixed(1)} %`, "<= 40 %"],
      [
        "  its WebKit processes meanwhile (the page's own work)",
        `${(moving.treeCpuPercent - moving.cpuPercent).toFixed(1)} %`,
      ],
      [
        `app CPU while the agent moves the pointer, page at rest, ${pointerSeconds} s`,
        `${pointing.cpuPercent.toFixed(1)} %`,
        "<= 40 %",
      ],
      [
        "  its WebKit processes meanwhile (the page's own work)",
        `${(pointing.treeCpuPercent - pointing.cpuPercent).toFixed(1)} %`,
      ],
      ["  received frames per second meanwhile", pointing.receivedFps.toFixed(1)],
      [
        `at ${lossFraction * 100} % loss: media packets lost to the agent`,
        `${lost.length} in ${lossSeconds} s`,
      ],
      ["  recovery after a lost packet, median", ms(percentile(recovery, 0.5)), "<= 1000 ms"],
      ["  recovery after a lost packet, 95th percentile", ms(percentile(recovery, 0.95)), "<= 1000 ms"],
      ["  recovery after a lost packet, worst", ms(recovery.at(-1) ?? Number.NaN), "<= 1000 ms"],
      ["  for reference: relay -> picture shown, clean link, median", ms(percentile(cleanDelays, 0.5))],
      ["  losses the picture never moved past", String(lost.length - recovery.length), "0"],
      ["  received frames per second", underLoss.receivedFps.toFixed(1)],
      ["  received bitrate", `${underLoss.mbitPerSecond.toFixed(2)} Mbit/s`],
      ["  freezes (Chromium's count), total frozen time", `${freezes}, ${frozenSeconds.toFixed(1)} s`],
      [
        "  keyframes decoded / NACKs / PLIs / FIRs sent by the agent",
        [
          afterLoss.keyFramesDecoded - beforeLoss.keyFramesDecoded,
          afterLoss.nackCount - beforeLoss.nackCount,
          afterLoss.pliCount - beforeLoss.pliCount,
          afterLoss.firCount - beforeLoss.firCount,
        ].join(" / "),
      ],
    ]);
    console.log('"Get Support" pressed -> first decoded frame, step by step');
    printSteps(firstSessionSteps, pressedAt, first.firstFrameAt, "first frame decoded in the console");
  } finally {
    for (const agentConsole of consoles) await agentConsole.close();
    await link.close();
    await app?.stop();
    await server?.stop();
    home?.remove();
  }
});
