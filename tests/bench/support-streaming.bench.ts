import { test } from "@playwright/test";
import { Agent, diagnostics, invoke, recordSupportEvents, startSession } from "../desktop/support-agent";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { animatePage } from "../support/movingPage";
import { measureStream, pause, printFigures, printSteps } from "./streamingFigures";

// Support stream figures from a live session on loopback: answer applied -> first
// decoded frame in Chromium (page at rest), then, while the page animates, received
// frames and bitrate over 10 s and the app's CPU use. Prints figures; asserts nothing.

test("support streaming figures", async () => {
  test.setTimeout(120_000);
  const app = await DesktopApp.start({ env: { QUORVEL_SUPPORT_LOOPBACK_ICE: "1" } });
  const agent = await Agent.launch();
  try {
    await recordSupportEvents(app);
    const session = await startSession(app, agent, "bench-session");
    const first = await waitFor(async () => {
      const video = await agent.video();
      return video.frames > 0 && video;
    }, 20_000);
    // The session starts on a page at rest; then the window moves for the rest.
    await animatePage(app);
    await pause(2000);
    const moving = await measureStream(app, () => agent.inbound(), 10);
    printFigures([
      [
        "answer applied -> first decoded frame",
        `${(first.firstFrameAt - session.answeredAt).toFixed(0)} ms`,
        "<= 300 ms",
      ],
      ["received frames per second over 10 s", moving.receivedFps.toFixed(1), ">= 19"],
      ["  frames encoded per second by the app", moving.encodedFps.toFixed(1)],
      ["received bitrate over 10 s", `${moving.mbitPerSecond.toFixed(2)} Mbit/s`],
      ["page animation frames per second (the moving content)", moving.pageFps.toFixed(1)],
      ["app CPU while streaming (% of one core)", `${moving.cpuPercent.toFixed(1)} %`, "<= 40 %"],
      ["decoded picture size", `${first.width}x${first.height}`],
    ]);
    // Where the first picture's time went: the app's steps after the answer.
    console.log("answer applied -> first decoded frame, step by step");
    printSteps(
      await diagnostics(app),
      session.answeredAt,
      first.firstFrameAt,
      "first frame decoded by the agent",
    );
    await session.stopTrading();
    await invoke(app, "native_support_stop");
  } finally {
    await agent.close();
    await app.stop();
  }
});
