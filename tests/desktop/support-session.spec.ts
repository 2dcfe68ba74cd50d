import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import {
  AgentConsole,
  clearSupportEvents,
  diagnostics,
  pressGetSupport,
  recordSupportEvents,
} from "./support-agent";

// Remote support as a user and an agent meet it: the signed-in desktop app under Xvfb,
// the local support server, and the agent console in Debian's Chromium, all real.

test.describe("remote support", () => {
  test.describe.configure({ timeout: 300_000 });
  let server: StartedServer;
  let home: ReturnType<typeof homeForServer>;
  let app: DesktopApp;
  let agent: AgentConsole;

  test.beforeAll(async () => {
    // Seeding the demo data and starting the app take long on a busy machine.
    test.setTimeout(240_000);
    server = await startServer();
    home = homeForServer(server);
    // libnice skips loopback addresses unless told otherwise; this machine has no other.
    app = await startSignedIn(server, home.home, {}, { QUORVEL_SUPPORT_LOOPBACK_ICE: "1" });
    await recordSupportEvents(app);
    agent = await AgentConsole.open(server.supportUrl, server.agentName, server.agentPassword);
  });
  test.afterAll(async () => {
    await agent?.close();
    await app?.stop();
    await server?.stop();
    home?.remove();
  });

  const topBarButton = () =>
    app.execute<string | null>("return document.querySelector('.os-support-btn')?.textContent ?? null");

  /** The user asks through the settings screen; the agent accepts and sees the window. */
  async function startSharing() {
    await clearSupportEvents(app);
    await pressGetSupport(app);
    await waitFor(async () => (await topBarButton()) === "Pending Support");
    await agent.acceptFirstRequest();
    await waitFor(async () => (await agent.state()).frames >= 10, 30_000);
    expect(await topBarButton()).toBe("Support Active");
  }

  const nativeStopped = async () => (await diagnostics(app)).some((d) => d.stage === "support:stopped");

  test("the agent watches, points and clicks in the app, and ends the session", async () => {
    await startSharing();
    const state = await agent.state();
    expect(state.diagnostics.map((d) => d.stage)).toEqual(
      expect.arrayContaining(["signaling:offer", "signaling:answer", "media:first-frame-received"]),
    );
    const size = await app.execute<{ width: number; height: number }>(
      "return { width: window.innerWidth, height: window.innerHeight }",
    );
    expect([state.width, state.height]).toEqual([size.width & ~1, size.height & ~1]);

    // The agent's pointer over the logo button, which opens the settings screen.
    const logo = await app.execute<{ x: number; y: number }>(
      `const box = document.querySelector('[aria-label=Settings]').getBoundingClientRect();
       return { x: (box.left + box.width / 2) / window.innerWidth, y: (box.top + box.height / 2) / window.innerHeight };`,
    );
    await agent.moveTo(logo.x, logo.y);
    await waitFor(() =>
      app.execute<boolean>("return document.querySelectorAll('.os-support-cursor').length >= 1"),
    );
    expect(await app.execute<string>("return getComputedStyle(document.body).cursor")).toBe("none");
    await agent.clickAt(logo.x, logo.y);
    await waitFor(() =>
      app.execute<boolean>("return document.querySelector('[role=dialog][aria-label=Settings]') !== null"),
    );
    // The row reads the session as active while it is shared.
    expect(
      await app.execute<boolean>(
        "return [...document.querySelectorAll('.os-settings__row')].some((r) => r.textContent === 'Get Support active')",
      ),
    ).toBe(true);
    await app.execute("document.querySelector('.os-settings__row').click()");

    await agent.endSession();
    await waitFor(nativeStopped);
    await waitFor(async () => (await topBarButton()) === null);
    expect((await agent.state()).ended).toBe("Ended (agent-ended)");
    expect(await app.execute<number>("return document.querySelectorAll('.os-support-cursor').length")).toBe(
      0,
    );
    expect(await app.execute<string>("return getComputedStyle(document.body).cursor")).not.toBe("none");
  });

  test("the user ends the session from the top bar", async () => {
    await startSharing();
    await app.execute("document.querySelector('.os-support-btn').click()");
    await waitFor(nativeStopped);
    await waitFor(async () => (await agent.state()).ended === "Ended (client-ended)");
    expect(await topBarButton()).toBeNull();
  });
});
