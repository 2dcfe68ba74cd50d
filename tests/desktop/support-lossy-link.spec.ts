import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { LossyLink, routeConsoleThrough } from "../support/lossyLink";
import { animatePage } from "../support/movingPage";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import { AgentConsole, pressGetSupport } from "./support-agent";
import { recordShownFrames, recoveryTimes, shownFrames } from "./support-frames";

// Remote support over a lossy network: the agent console reaches the app only through a
// UDP relay on loopback that drops 2 % of the media packets each way.

test.describe("remote support on a lossy link", () => {
  test.describe.configure({ timeout: 300_000 });
  let server: StartedServer;
  let home: ReturnType<typeof homeForServer>;
  let app: DesktopApp;
  let agent: AgentConsole;
  const link = new LossyLink({ lossFraction: 0.02 });

  test.beforeAll(async () => {
    test.setTimeout(240_000);
    server = await startServer();
    home = homeForServer(server);
    // libnice skips loopback addresses unless told otherwise; this machine has no other.
    app = await startSignedIn(server, home.home, {}, { QUORVEL_SUPPORT_LOOPBACK_ICE: "1" });
    agent = await AgentConsole.open(server.supportUrl, server.agentName, server.agentPassword, (page) =>
      routeConsoleThrough(page, link),
    );
  });
  test.afterAll(async () => {
    await agent?.close();
    await link.close();
    await app?.stop();
    await server?.stop();
    home?.remove();
  });

  test("with 2 % of packets lost the agent's picture keeps recovering", async () => {
    await recordShownFrames(agent);
    await pressGetSupport(app);
    await agent.acceptFirstRequest();
    await waitFor(async () => (await agent.state()).frames > 0, 60_000);
    await animatePage(app);

    // Enough losses on the way to the agent that some fall inside frames that later ones
    // depend on; then the picture has to move past every one of them.
    await waitFor(async () => link.mediaLostToAgent().length >= 30, 120_000);
    const lost = link.mediaLostToAgent().slice(0, 30);
    await waitFor(async () => recoveryTimes(lost, await shownFrames(agent)).length === lost.length, 30_000);
    // And the picture still changes from frame to frame, at spots all over it.
    const { width, height } = await agent.state();
    const spots = [0.2, 0.5, 0.8].flatMap((x) => [0.3, 0.7].map((y) => ({ x: x * width, y: y * height })));
    await waitFor(async () => {
      const frames = (await agent.pictureColours(spots, 1000)).map((colours) => JSON.stringify(colours));
      return frames.some((frame) => frame !== frames[0]);
    });

    // The relay was the agent's only path: whatever media it received passed through it.
    const inbound = await agent.inbound();
    expect(inbound.packetsReceived).toBeGreaterThan(0);
    expect(inbound.packetsReceived).toBeLessThanOrEqual(link.forwarded["to-agent"]);

    await agent.endSession();
    await waitFor(async () => (await agent.state()).ended === "Ended (agent-ended)");
  });
});
