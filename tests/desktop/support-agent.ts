import { type Browser, chromium, type Page } from "playwright-core";
import { chromiumLaunchOptions } from "../support/chromium";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";

// The support agent's side of a session: Debian's Chromium answering the app's
// offer on loopback, while the app's commands are driven through its page bridge.

export interface Diagnostic {
  sessionId: string | null;
  side: string;
  stage: string;
  status: string;
  message: string;
  detail: string | null;
  likelyCause: string | null;
  timestampMs: number;
}

export const agentLaunchOptions = () =>
  chromiumLaunchOptions([
    "--allow-loopback-in-peer-connection",
    "--disable-features=WebRtcHideLocalIpsWithMdns",
  ]);

/** Starts recording the app's support events in its page. */
export async function recordSupportEvents(app: DesktopApp): Promise<void> {
  await app.execute(`
    if (window.__support) return;
    window.__support = { diagnostics: [], statuses: [], candidates: [] };
    const bridge = window.__QUORVEL__;
    bridge.listen("support:diagnostic", (e) => window.__support.diagnostics.push(e.payload));
    bridge.listen("support:native-status", (e) => window.__support.statuses.push(e.payload));
    bridge.listen("support:native-ice-candidate", (e) => window.__support.candidates.push(e.payload));`);
}

export async function diagnostics(app: DesktopApp): Promise<Diagnostic[]> {
  return app.execute<Diagnostic[]>("return window.__support.diagnostics");
}

export async function clearSupportEvents(app: DesktopApp): Promise<void> {
  await app.execute(
    "window.__support.diagnostics = []; window.__support.statuses = []; window.__support.candidates = [];",
  );
}

export async function invoke(
  app: DesktopApp,
  name: string,
  args: Record<string, unknown> = {},
): Promise<unknown> {
  const outcome = await app.call("invoke", name, args);
  if (!outcome.ok) throw new Error(`${name}: ${String(outcome.error)}`);
  return outcome.value;
}

// What the agent's page keeps about its peer connection, on `window.agent`.
interface AgentState {
  candidates: unknown[];
  frames: number;
  firstFrameAt: number;
  width: number;
  height: number;
  pc: RTCPeerConnection;
}

declare global {
  interface Window {
    agent?: AgentState;
  }
}

/** Inbound video totals from a peer connection's statistics (zero before it has any). */
export interface InboundVideo {
  framesDecoded: number;
  keyFramesDecoded: number;
  bytesReceived: number;
  packetsReceived: number;
  packetsLost: number;
  nackCount: number;
  pliCount: number;
  firCount: number;
  freezeCount: number;
  totalFreezesDuration: number; // seconds
}

async function inboundVideo(page: Page, owner: "agent" | "supportConsole"): Promise<InboundVideo> {
  return page.evaluate(async (key) => {
    const totals = {
      framesDecoded: 0,
      keyFramesDecoded: 0,
      bytesReceived: 0,
      packetsReceived: 0,
      packetsLost: 0,
      nackCount: 0,
      pliCount: 0,
      firCount: 0,
      freezeCount: 0,
      totalFreezesDuration: 0,
    };
    const report = await window[key]?.pc?.getStats();
    for (const stat of report?.values() ?? [])
      if (stat.type === "inbound-rtp" && stat.kind === "video")
        for (const name of Object.keys(totals) as (keyof typeof totals)[]) totals[name] = stat[name] ?? 0;
    return totals;
  }, owner);
}

export class Agent {
  private constructor(
    private readonly browser: Browser,
    readonly page: Page,
  ) {}

  static async launch(): Promise<Agent> {
    const browser = await chromium.launch(agentLaunchOptions());
    const page = await browser.newPage();
    await page.setContent(`<video id="remote" autoplay muted playsinline></video>`);
    return new Agent(browser, page);
  }

  /** A fresh peer connection that answers `offerSdp`; returns the answer SDP. */
  async answer(offerSdp: string): Promise<string> {
    return this.page.evaluate(async (sdp) => {
      const state: AgentState = {
        candidates: [],
        frames: 0,
        firstFrameAt: 0,
        width: 0,
        height: 0,
        pc: new RTCPeerConnection(),
      };
      window.agent = state;
      const video = document.getElementById("remote") as HTMLVideoElement;
      state.pc.onicecandidate = (event) => {
        if (event.candidate) state.candidates.push(event.candidate.toJSON());
      };
      state.pc.ontrack = (event) => {
        video.srcObject = event.streams[0] ?? new MediaStream([event.track]);
        const count = () => {
          video.requestVideoFrameCallback((_, meta) => {
            state.frames += 1;
            if (!state.firstFrameAt) state.firstFrameAt = performance.timeOrigin + performance.now();
            state.width = meta.width;
            state.height = meta.height;
            count();
          });
        };
        count();
      };
      await state.pc.setRemoteDescription({ type: "offer", sdp });
      const answer = await state.pc.createAnswer();
      await state.pc.setLocalDescription(answer);
      return answer.sdp as string;
    }, offerSdp);
  }

  /** Trades candidates between the app and this agent until `stop` is called. */
  tradeCandidates(app: DesktopApp): () => Promise<void> {
    let running = true;
    let fromApp = 0;
    let fromAgent = 0;
    const loop = (async () => {
      while (running) {
        try {
          const appCandidates = await app.execute<unknown[]>("return window.__support.candidates");
          for (const candidate of appCandidates.slice(fromApp))
            await this.page.evaluate((c) => window.agent?.pc.addIceCandidate(c), candidate as object);
          fromApp = appCandidates.length;
          const agentCandidates = await this.page.evaluate(() => window.agent?.candidates ?? []);
          for (const candidate of agentCandidates.slice(fromAgent))
            await invoke(app, "native_support_add_ice_candidate", { candidate });
          fromAgent = agentCandidates.length;
        } catch (error) {
          if (running) throw error;
        }
        await new Promise((done) => setTimeout(done, 50));
      }
    })();
    loop.catch(() => {});
    return async () => {
      running = false;
      await loop;
    };
  }

  async video(): Promise<{ frames: number; firstFrameAt: number; width: number; height: number }> {
    return this.page.evaluate(() => {
      const { frames = 0, firstFrameAt = 0, width = 0, height = 0 } = window.agent ?? {};
      return { frames, firstFrameAt, width, height };
    });
  }

  async inbound(): Promise<InboundVideo> {
    return inboundVideo(this.page, "agent");
  }

  async hangUp(): Promise<void> {
    await this.page.evaluate(() => window.agent?.pc.close());
  }

  async close(): Promise<void> {
    await this.browser.close();
  }
}

/** One full session: offer, answer, candidates; resolves once the agent decodes pictures. */
export async function startSession(app: DesktopApp, agent: Agent, sessionId: string) {
  const offer = (await invoke(app, "native_support_create_offer", {
    config: { sessionId, iceServers: [] },
  })) as { description: { type: string; sdp: string } };
  const answer = await agent.answer(offer.description.sdp);
  const stopTrading = agent.tradeCandidates(app);
  const answeredAt = Date.now();
  await invoke(app, "native_support_set_answer", { description: { type: "answer", sdp: answer } });
  return { offer, answer, answeredAt, stopTrading };
}

/**
 * Opens the signed-in app's settings screen and presses "Get Support" once the support
 * server is online; returns the wall-clock time of the press.
 */
export async function pressGetSupport(app: DesktopApp): Promise<number> {
  await app.execute("document.querySelector('[aria-label=Settings]').click()");
  await waitFor(() =>
    app.execute<boolean>(
      "return [...document.querySelectorAll('.os-settings__row')].some((r) => r.textContent === 'Get Support online')",
    ),
  );
  return app.execute<number>(
    `const row = [...document.querySelectorAll('.os-settings__row')].find((r) => r.textContent.startsWith('Get Support'));
     const pressedAt = Date.now();
     row.click();
     return pressedAt;`,
  );
}

export interface Point {
  x: number;
  y: number;
}
export type Rgb = [number, number, number];

/** What the agent console keeps about its session, on `window.supportConsole`. */
interface ConsoleState {
  sessionId: string | null;
  frames: number;
  firstFrameAt: number;
  width: number;
  height: number;
  ended: string | null;
  diagnostics: Diagnostic[];
  pc: RTCPeerConnection | null;
}

declare global {
  interface Window {
    supportConsole?: ConsoleState;
  }
}

/** The local server's agent console in Debian's Chromium, signed in. */
export class AgentConsole {
  private constructor(
    private readonly browser: Browser,
    readonly page: Page,
  ) {}

  /** `prepare` runs on the page before the console loads (to route its traffic). */
  static async open(
    supportUrl: string,
    name: string,
    password: string,
    prepare?: (page: Page) => Promise<void>,
  ): Promise<AgentConsole> {
    const browser = await chromium.launch(agentLaunchOptions());
    const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
    await prepare?.(page);
    await page.goto(supportUrl);
    await page.getByLabel("Agent").fill(name);
    await page.getByLabel("Password").fill(password);
    await page.getByRole("button", { name: "Sign in" }).click();
    await page.getByText(`signed in as ${name}`).waitFor();
    return new AgentConsole(browser, page);
  }

  async acceptFirstRequest(): Promise<void> {
    await this.page.getByRole("button", { name: "Accept" }).first().click();
  }

  /** Accepts the next request the moment it is listed, as an agent waiting for it would. */
  async acceptNextRequestAtOnce(): Promise<void> {
    await this.page.evaluate(() => {
      const accept = new MutationObserver(() => {
        const button = document.querySelector<HTMLButtonElement>("#requests button:not([disabled])");
        if (button?.textContent !== "Accept") return;
        accept.disconnect();
        button.click();
      });
      accept.observe(document.getElementById("requests") as HTMLElement, { childList: true, subtree: true });
    });
  }

  async inbound(): Promise<InboundVideo> {
    return inboundVideo(this.page, "supportConsole");
  }

  async state(): Promise<Omit<ConsoleState, "pc">> {
    return this.page.evaluate(() => {
      const { sessionId, frames, firstFrameAt, width, height, ended, diagnostics } =
        window.supportConsole as ConsoleState;
      return { sessionId, frames, firstFrameAt, width, height, ended, diagnostics };
    });
  }

  /** The page point over the picture at fractions (x, y) of the shared window. */
  private async pointOnPicture(x: number, y: number): Promise<{ x: number; y: number }> {
    return this.page.evaluate(
      ([fx, fy]) => {
        const video = document.getElementById("screen") as HTMLVideoElement;
        const box = video.getBoundingClientRect();
        const scale = Math.min(box.width / video.videoWidth, box.height / video.videoHeight);
        const width = video.videoWidth * scale;
        const height = video.videoHeight * scale;
        return {
          x: box.left + (box.width - width) / 2 + fx * width,
          y: box.top + (box.height - height) / 2 + fy * height,
        };
      },
      [x, y],
    );
  }

  async moveTo(x: number, y: number): Promise<void> {
    const point = await this.pointOnPicture(x, y);
    await this.page.mouse.move(point.x, point.y);
  }

  /**
   * Moves the pointer round a circle over the picture for `ms`, as an agent pointing
   * things out would; the console sends at most one move per frame. Returns the moves made.
   */
  async circlePointer(ms: number): Promise<number> {
    const centre = await this.pointOnPicture(0.5, 0.5);
    const radius = ((await this.pointOnPicture(0.75, 0.5)).x - centre.x) * 0.8;
    const until = Date.now() + ms;
    let moves = 0;
    for (let angle = 0; Date.now() < until; angle += 0.05, moves++)
      await this.page.mouse.move(centre.x + radius * Math.cos(angle), centre.y + radius * Math.sin(angle));
    return moves;
  }

  async clickAt(x: number, y: number): Promise<void> {
    const point = await this.pointOnPicture(x, y);
    await this.page.mouse.click(point.x, point.y);
  }

  async endSession(): Promise<void> {
    await this.page.getByRole("button", { name: "End session" }).click();
  }

  /**
   * Cuts the app off from the console's browser, as a firewall between them would: the
   * browser takes none of the app's candidates, and the next answer reaches the app with
   * another ICE password than the browser's, so the app's connectivity checks are all
   * refused. Returns what puts the browser back.
   */
  async cutOffNextSession(): Promise<() => Promise<void>> {
    await this.page.evaluate(() => {
      const held = window as unknown as { addIceCandidate?: RTCPeerConnection["addIceCandidate"] };
      held.addIceCandidate = RTCPeerConnection.prototype.addIceCandidate;
      RTCPeerConnection.prototype.addIceCandidate = async () => {};
      const socket = (window.supportConsole as unknown as { socket: { emit(...args: unknown[]): unknown } })
        .socket;
      const emit = socket.emit;
      socket.emit = function (name, payload, ...rest) {
        if (name !== "support:answer") return emit.call(this, name, payload, ...rest);
        socket.emit = emit;
        const answer = payload as { sessionId: string; description: { type: string; sdp: string } };
        const sdp = answer.description.sdp.replace(/^a=ice-pwd:.*$/gm, `a=ice-pwd:${"x".repeat(24)}`);
        return emit.call(this, name, { ...answer, description: { ...answer.description, sdp } }, ...rest);
      };
    });
    return async () => {
      await this.page.evaluate(() => {
        const held = window as unknown as { addIceCandidate?: RTCPeerConnection["addIceCandidate"] };
        if (held.addIceCandidate) RTCPeerConnection.prototype.addIceCandidate = held.addIceCandidate;
      });
    };
  }

  /**
   * The decoded picture's colours at `points` (picture pixels, each averaged over 3 × 3
   * pixels), for every frame the console shows during `ms`; at least the next frame.
   */
  async pictureColours(points: Point[], ms = 0): Promise<Rgb[][]> {
    return this.page.evaluate(
      ([spots, duration]) =>
        new Promise<Rgb[][]>((resolve) => {
          const video = document.getElementById("screen") as HTMLVideoElement;
          const canvas = document.createElement("canvas");
          const context = canvas.getContext("2d", { willReadFrequently: true }) as CanvasRenderingContext2D;
          const frames: Rgb[][] = [];
          const until = performance.now() + duration;
          const read = () => {
            canvas.width = video.videoWidth;
            canvas.height = video.videoHeight;
            context.drawImage(video, 0, 0);
            frames.push(
              spots.map(({ x, y }) => {
                const data = context.getImageData(Math.round(x) - 1, Math.round(y) - 1, 3, 3).data;
                const sum = [0, 0, 0];
                for (let i = 0; i < data.length; i += 4) for (let c = 0; c < 3; c++) sum[c] += data[i + c];
                return sum.map((total) => Math.round(total / 9)) as Rgb;
              }),
            );
            if (performance.now() < until) video.requestVideoFrameCallback(read);
            else resolve(frames);
          };
          video.requestVideoFrameCallback(read);
        }),
      [points, ms] as const,
    );
  }

  async close(): Promise<void> {
    await this.browser.close();
  }
}
