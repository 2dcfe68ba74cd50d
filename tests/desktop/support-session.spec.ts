import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import {
  AgentConsole,
  clearSupportEvents,
  diagnostics,
  type Point,
  pressGetSupport,
  type Rgb,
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
    // The server's own no-frame report is put off, so that a failure shown is the app's.
    server = await startServer({ env: { LOCAL_SERVER_SUPPORT_FIRST_FRAME_SECONDS: "300" } });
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

  /** The user asks through the settings screen and the agent accepts. */
  async function requestAndAccept() {
    await clearSupportEvents(app);
    await pressGetSupport(app);
    await waitFor(async () => (await topBarButton()) === "Pending Support");
    await agent.acceptFirstRequest();
  }

  /** The user asks, the agent accepts and sees the window. */
  async function startSharing() {
    // The console keeps the last session's figures until the next one starts.
    const before = (await agent.state()).sessionId;
    await requestAndAccept();
    await waitFor(async () => {
      const state = await agent.state();
      return state.sessionId !== before && state.frames >= 10;
    }, 30_000);
    await waitFor(async () => (await topBarButton()) === "Support Active");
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

  test("the agent's pointer and its click pulse are in the picture the agent watches", async () => {
    await startSharing();
    const size = await app.execute<{ width: number; height: number }>(
      "return { width: window.innerWidth, height: window.innerHeight }",
    );
    // An empty spot of the workspace, where a click does nothing. The picture has the
    // window's size in CSS pixels, so the tip is at the same pixel in the page and in it.
    const spot = { x: 0.72, y: 0.6 };
    const tip = { x: spot.x * size.width, y: spot.y * size.height };
    const at = (dx: number, dy: number): Point => ({ x: tip.x + dx, y: tip.y + dy });
    // The page is near white there. Probes: inside the arrow, left of it, and on the
    // pulse's ring and inside it, left of and above the tip (clear of the arrow).
    const probes = [at(8, 8), at(-8, 8), at(-8, 2), at(2, -8), at(-4, 2), at(2, -4)];
    const [arrow, beside, ...pulseProbes] = probes.keys();
    const [background] = await agent.pictureColours(probes);
    for (const colour of background) expect(luma(colour)).toBeGreaterThan(235);

    await agent.moveTo(spot.x, spot.y);
    const drawn = await waitFor(() =>
      app.execute<Point | false>(
        `const cursor = [...document.querySelectorAll('.os-support-cursor')]
           .find((c) => c.querySelector('path').getAttribute('fill') === '#bfdbfe');
         if (!cursor) return false;
         const box = cursor.getBoundingClientRect();
         return { x: box.left + 1, y: box.top + 1 };`,
      ),
    );
    expect(Math.abs(drawn.x - tip.x)).toBeLessThanOrEqual(1);
    expect(Math.abs(drawn.y - tip.y)).toBeLessThanOrEqual(1);
    // The light blue arrow reaches the picture where the page draws it, and only there
    // (the encoder keeps its brightness better than its colour).
    const pointed = await waitFor(async () => {
      const [colours] = await agent.pictureColours(probes);
      return luma(colours[arrow]) < luma(background[arrow]) - 20 && colours;
    });
    expect(blueness(pointed[arrow])).toBeGreaterThan(15);
    for (const i of [beside, ...pulseProbes])
      expect(Math.abs(luma(pointed[i]) - luma(background[i]))).toBeLessThan(8);

    // The pulse lives 450 ms: watch every frame from just before the click.
    await app.execute(
      `window.__pulseBox = null;
       // Held by the page, so that it is not collected before the click.
       window.__pulseWatch = new MutationObserver(() => {
         const pulse = document.querySelector('.os-support-cursor__pulse');
         if (!pulse) return;
         const box = pulse.getBoundingClientRect();
         window.__pulseBox = { x: box.left, y: box.top, width: box.width };
         window.__pulseWatch.disconnect();
       });
       window.__pulseWatch.observe(document.body, { childList: true, subtree: true });`,
    );
    const watched = agent.pictureColours(probes, 2500);
    await agent.clickAt(spot.x, spot.y);
    const frames = await watched;
    const pulse = await waitFor(() =>
      app.execute<{ x: number; y: number; width: number } | false>("return window.__pulseBox ?? false"),
    );
    // Its box starts 8 px left of and above the tip, and 1 px more for the arrow's shift.
    expect(Math.abs(pulse.x + 9 - tip.x)).toBeLessThanOrEqual(1);
    expect(Math.abs(pulse.y + 9 - tip.y)).toBeLessThanOrEqual(1);
    expect(pulse.width).toBe(22);
    // In some frames a dark ring around the tip with light blue inside it; then gone
    // again, while the arrow stays.
    const [ringLeft, ringTop, insideLeft, insideTop] = pulseProbes;
    const pulsing = (colours: Rgb[]) =>
      [ringLeft, ringTop].every((i) => luma(colours[i]) < luma(pointed[i]) - 40) &&
      [insideLeft, insideTop].every((i) => blueness(colours[i]) > 8);
    const trace = JSON.stringify(
      frames.map((colours) => colours.map((c) => [Math.round(luma(c)), blueness(c)])),
    );
    expect(frames.some(pulsing), trace).toBe(true);
    const last = frames.at(-1) as Rgb[];
    for (const i of pulseProbes) expect(Math.abs(luma(last[i]) - luma(pointed[i])), trace).toBeLessThan(8);
    expect(luma(last[arrow]), trace).toBeLessThan(luma(background[arrow]) - 20);

    await agent.endSession();
    await waitFor(nativeStopped);
    await waitFor(async () => (await topBarButton()) === null);
  });

  test("the user ends the session from the top bar", async () => {
    await startSharing();
    await app.execute("document.querySelector('.os-support-btn').click()");
    await waitFor(nativeStopped);
    await waitFor(async () => (await agent.state()).ended === "Ended (client-ended)");
    expect(await topBarButton()).toBeNull();
  });

  // The server also answers the user's own end with "support:ended"; the ten seconds an
  // ended session stays shown must not reach into the next session.
  test("a new session accepted within ten seconds of a stop stays live", async () => {
    await startSharing();
    await app.execute("document.querySelector('.os-support-btn').click()");
    await waitFor(nativeStopped);
    await waitFor(async () => (await agent.state()).ended === "Ended (client-ended)");
    const stoppedAt = Date.now();

    const before = (await agent.state()).sessionId;
    await requestAndAccept();
    expect(Date.now() - stoppedAt, "accepted within the ten seconds of the stop").toBeLessThan(10_000);
    await waitFor(async () => {
      const state = await agent.state();
      return state.sessionId !== before && state.frames >= 10;
    }, 30_000);
    await waitFor(async () => (await topBarButton()) === "Support Active");
    const second = await agent.state();
    await new Promise((done) => setTimeout(done, Math.max(0, stoppedAt + 12_000 - Date.now())));
    expect(await topBarButton()).toBe("Support Active");
    expect(await diagnostics(app)).not.toContainEqual(expect.objectContaining({ stage: "support:stop" }));
    await agent.moveTo(0.5, 0.5);
    await waitFor(() =>
      app.execute<boolean>("return document.querySelectorAll('.os-support-cursor').length >= 1"),
    );
    const later = await agent.state();
    expect(later.sessionId).toBe(second.sessionId);
    expect(later.ended).toBeNull();
    expect(later.frames).toBeGreaterThan(second.frames);

    await app.execute("document.querySelector('.os-support-btn').click()");
    await waitFor(nativeStopped);
    await waitFor(async () => (await topBarButton()) === null);
  });

  test('a native failure shows "Support Failed" until the user presses it', async () => {
    // The app cannot reach the agent's browser: its peer connection fails.
    const reconnect = await agent.cutOffNextSession();
    await requestAndAccept();
    const failure = await waitFor(
      async () => (await diagnostics(app)).find((d) => d.status === "failed"),
      120_000,
    );
    expect([failure.side, failure.stage, failure.likelyCause]).toEqual([
      "client",
      expect.stringMatching(/^webrtc:(ice|peer)-connection-state$/),
      "Firewall, proxy, or TURN/WebRTC connectivity issue",
    ]);
    await waitFor(async () => (await topBarButton()) === "Support Failed");
    await reconnect();
    // The agent gives up; the ended session stays shown past its ten seconds.
    await agent.endSession();
    await waitFor(nativeStopped);
    await new Promise((done) => setTimeout(done, 11_000));
    expect(await topBarButton()).toBe("Support Failed");
    await app.execute("document.querySelector('.os-support-btn').click()");
    await waitFor(async () => (await topBarButton()) === null);
    // Closing a session that is already over brings no "Support Error" back a moment later.
    await new Promise((done) => setTimeout(done, 1000));
    expect(await topBarButton()).toBeNull();
  });

  test("the support server restarting mid-session ends the session on both sides; the next one works", async () => {
    await startSharing();
    await server.stopSupport();
    await waitFor(
      async () => (await agent.state()).ended === "Ended: the connection to the support server was lost",
    );
    // A dropped connection alone does not end the user's session.
    expect(await topBarButton()).toBe("Support Active");
    await server.startSupport();
    await waitFor(nativeStopped, 30_000);
    await waitFor(async () => (await topBarButton()) === null);
    expect(await diagnostics(app)).not.toContainEqual(expect.objectContaining({ status: "failed" }));
    await agent.page.getByText(`signed in as ${server.agentName}`).waitFor();

    await startSharing();
    await agent.endSession();
    await waitFor(nativeStopped);
    await waitFor(async () => (await topBarButton()) === null);
  });
});

const luma = ([red, green, blue]: Rgb) => 0.299 * red + 0.587 * green + 0.114 * blue;
/** How much blue stands out of red: 0 for greys, 63 for the agent's pointer (#bfdbfe). */
const blueness = ([red, , blue]: Rgb) => blue - red;
