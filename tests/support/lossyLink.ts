import { createSocket, type RemoteInfo, type Socket } from "node:dgram";
import type { Page } from "playwright-core";

// A lossy UDP link between the app and the support agent's browser, on loopback: each of
// the app's UDP candidates gets a relay port that the agent is told about instead, and the
// agent's own candidates never reach the app, so every packet between them passes here.
// Like a symmetric NAT, each agent address seen on a relay port gets a socket of its own
// towards the app, which therefore meets the agent as a peer-reflexive candidate.
//
// Only RTP and RTCP are dropped, `lossFraction` of them in each direction: STUN binding
// checks and the DTLS handshake always pass, so ICE stays up and the session starts as on
// a clean link; what the loss hurts is the picture, which is what is measured.

/** A datagram's kind by its first byte: STUN 0–3, DTLS 20–63, RTP and RTCP 128–191. */
const isRtpOrRtcp = (packet: Buffer) =>
  packet.length >= 12 && packet.readUInt8(0) >= 128 && packet.readUInt8(0) <= 191;
const payloadType = (packet: Buffer) => packet.readUInt8(1) & 0x7f;
/** RTCP packet types 192–223 share the port with RTP (rtcp-mux) and are told apart by them. */
const isRtcp = (packet: Buffer) => payloadType(packet) >= 64 && payloadType(packet) <= 95;

export type Direction = "to-agent" | "to-app";

/** A dropped packet; RTP fields are read from the header, which SRTP leaves in clear. */
export interface DroppedPacket {
  at: number; // wall-clock ms
  direction: Direction;
  rtcp: boolean;
  payloadType: number;
  sequence: number;
  rtpTimestamp: number;
}

/** A small seeded generator, so runs drop the same pattern of packets. */
function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

async function boundSocket(): Promise<Socket> {
  const socket = createSocket("udp4");
  await new Promise<void>((done, fail) => {
    socket.once("error", fail);
    socket.bind(0, "127.0.0.1", () => {
      socket.off("error", fail);
      done();
    });
  });
  return socket;
}

const key = (address: string, port: number) => `${address}:${port}`;

export class LossyLink {
  /** The fraction of RTP and RTCP packets dropped; may change while media flows. */
  lossFraction: number;
  readonly dropped: DroppedPacket[] = [];
  /** RTP and RTCP packets passed on. */
  readonly forwarded: Record<Direction, number> = { "to-agent": 0, "to-app": 0 };
  /** When the first packet of each captured frame (by RTP timestamp) was passed to the agent. */
  readonly frameSentAt = new Map<number, number>();
  private readonly random: () => number;
  private readonly relays = new Map<string, Promise<Socket>>();
  private readonly sockets: Socket[] = [];
  private closed = false;

  constructor(options: { lossFraction?: number; seed?: number } = {}) {
    this.lossFraction = options.lossFraction ?? 0;
    this.random = seededRandom(options.seed ?? 14);
  }

  /** The loopback port the agent is to reach the app's `address`:`port` through. */
  async relayFor(address: string, port: number): Promise<number> {
    let relay = this.relays.get(key(address, port));
    if (!relay) {
      relay = this.openRelay(address, port);
      this.relays.set(key(address, port), relay);
    }
    return (await relay).address().port;
  }

  /** Media packets dropped on their way to the agent. */
  mediaLostToAgent(): DroppedPacket[] {
    return this.dropped.filter((p) => p.direction === "to-agent" && !p.rtcp);
  }

  async close(): Promise<void> {
    this.closed = true;
    await Promise.all(this.sockets.map((s) => new Promise<void>((done) => s.close(() => done()))));
  }

  private async openRelay(appAddress: string, appPort: number): Promise<Socket> {
    const agentSide = await boundSocket();
    this.sockets.push(agentSide);
    const towardsApp = new Map<string, Promise<Socket>>();
    agentSide.on("message", (packet: Buffer, agent: RemoteInfo) => {
      let socket = towardsApp.get(key(agent.address, agent.port));
      if (!socket) {
        socket = boundSocket().then((appSide) => {
          this.sockets.push(appSide);
          if (this.closed) appSide.close();
          appSide.on("message", (reply: Buffer, from: RemoteInfo) => {
            if (from.address === appAddress && from.port === appPort)
              this.pass(reply, "to-agent", () => agentSide.send(reply, agent.port, agent.address));
          });
          return appSide;
        });
        towardsApp.set(key(agent.address, agent.port), socket);
      }
      void socket.then((appSide) =>
        this.pass(packet, "to-app", () => appSide.send(packet, appPort, appAddress)),
      );
    });
    return agentSide;
  }

  private pass(packet: Buffer, direction: Direction, send: () => void): void {
    if (this.closed) return;
    if (isRtpOrRtcp(packet) && this.random() < this.lossFraction) {
      this.dropped.push({
        at: Date.now(),
        direction,
        rtcp: isRtcp(packet),
        payloadType: payloadType(packet),
        sequence: packet.readUInt16BE(2),
        rtpTimestamp: packet.readUInt32BE(4),
      });
      return;
    }
    if (isRtpOrRtcp(packet)) this.forwarded[direction] += 1;
    if (direction === "to-agent" && isRtpOrRtcp(packet) && !isRtcp(packet)) {
      const timestamp = packet.readUInt32BE(4);
      if (!this.frameSentAt.has(timestamp)) this.frameSentAt.set(timestamp, Date.now());
    }
    send();
  }
}

/**
 * The same candidate reached through `link`: UDP over IPv4 only, at the relay's loopback
 * port; undefined for any other candidate, which the agent is then never told about.
 */
export async function relayedCandidate(link: LossyLink, candidate: string): Promise<string | undefined> {
  const fields = candidate.replace(/^a=/, "").split(" ");
  const [address, port] = [fields[4] ?? "", Number(fields[5])];
  if (fields[2]?.toLowerCase() !== "udp" || !/^\d+\.\d+\.\d+\.\d+$/.test(address)) return undefined;
  fields[4] = "127.0.0.1";
  fields[5] = String(await link.relayFor(address, port));
  return fields.join(" ");
}

/** Each `a=candidate` line of `sdp` relayed, or left out where it cannot be. */
async function relayedSdp(link: LossyLink, sdp: string): Promise<string> {
  const lines = await Promise.all(
    sdp.split("\r\n").map((line) => (line.startsWith("a=candidate:") ? relayedCandidate(link, line) : line)),
  );
  return lines
    .filter((line): line is string => line !== undefined)
    .map((line) => (line.startsWith("candidate:") ? `a=${line}` : line))
    .join("\r\n");
}

// Socket.IO event frames as the console's websocket carries them: `42`, an optional
// acknowledgement id, then `["event", payload]`.
const eventFrame = /^42(\d*)(\[[\s\S]*\])$/;
type Payload = {
  candidate?: { candidate?: string };
  description?: { sdp?: string };
};

function parseEvent(frame: string): { ack: string; name: string; payload: Payload } | undefined {
  const match = eventFrame.exec(frame);
  if (!match) return undefined;
  const [name, payload] = JSON.parse(match[2] as string) as [string, Payload];
  return { ack: match[1] as string, name, payload };
}

const eventText = (ack: string, name: string, payload: Payload) =>
  `42${ack}${JSON.stringify([name, payload])}`;

/** A frame from the support server to the console, with the app's addresses swapped for the relay's. */
async function towardsConsole(link: LossyLink, frame: string): Promise<string | undefined> {
  const event = parseEvent(frame);
  const { candidate, description } = event?.payload ?? {};
  if (event?.name === "support:ice-candidate" && candidate?.candidate) {
    const relayed = await relayedCandidate(link, candidate.candidate);
    if (relayed === undefined) return undefined;
    return eventText(event.ack, event.name, {
      ...event.payload,
      candidate: { ...candidate, candidate: relayed },
    });
  }
  if (event?.name === "support:offer" && description?.sdp) {
    const sdp = await relayedSdp(link, description.sdp);
    return eventText(event.ack, event.name, { ...event.payload, description: { ...description, sdp } });
  }
  return frame;
}

/** A frame from the console to the support server, less any address of the agent's own. */
function towardsServer(frame: string): string | undefined {
  const event = parseEvent(frame);
  const { candidate, description } = event?.payload ?? {};
  if (event?.name === "support:ice-candidate" && candidate?.candidate) return undefined;
  if (event?.name === "support:answer" && description?.sdp) {
    const sdp = description.sdp
      .split("\r\n")
      .filter((line) => !line.startsWith("a=candidate:"))
      .join("\r\n");
    return eventText(event.ack, event.name, { ...event.payload, description: { ...description, sdp } });
  }
  return frame;
}

/**
 * Makes `link` the only path between the app and the agent console opened in `page`
 * (call it before the console loads): the console's signalling socket passes through
 * here, the app's candidates it receives name relay ports, and its own never leave it.
 */
export async function routeConsoleThrough(page: Page, link: LossyLink): Promise<void> {
  await page.routeWebSocket(/\/socket\.io\//, (route) => {
    const server = route.connectToServer();
    // Relay ports open asynchronously; frames keep their order all the same.
    let delivered = Promise.resolve();
    server.onMessage((frame) => {
      delivered = delivered
        .then(async () => {
          const rewritten = typeof frame === "string" ? await towardsConsole(link, frame) : frame;
          if (rewritten !== undefined) route.send(rewritten);
        })
        .catch((error) => console.error("lossy link:", error));
    });
    route.onMessage((frame) => {
      const kept = typeof frame === "string" ? towardsServer(frame) : frame;
      if (kept !== undefined) server.send(kept);
    });
  });
}
