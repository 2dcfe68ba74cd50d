import crypto from "node:crypto";
import type http from "node:http";
import { Server, type Socket } from "socket.io";
import type { Db } from "../database.ts";
import { isAllowedOrigin } from "../http/cors.ts";
import type { SupportSettings } from "../settings.ts";
import type { AgentCredentials } from "./agentCredentials.ts";
import { agentDiagnostic, type Diagnostic, serverDiagnostic } from "./diagnostics.ts";
import { SessionRecords } from "./sessionRecords.ts";

export const clientAuthError = "Support authentication error: environment and installation id required";
export const agentAuthError = "Support authentication error: wrong agent name or password";
export const notYourSessionError = "Not a member of this support session";
export const notWaitingError = "This support request is no longer waiting";

type Member = { role: "client"; environment: string; hardware: string } | { role: "agent"; name: string };

interface LiveSession {
  sessionId: string;
  environment: string;
  hardware: string;
  requestedAt: number;
  client: Socket;
  agent?: Socket;
  firstFrameTimer?: NodeJS.Timeout;
}

type Payload = Record<string, unknown>;

const agentsRoom = "agents";
const clientsRoom = "clients";
const environmentName = /^[A-Za-z0-9]{1,32}$/;
const installationId = /^[A-Za-z0-9-]{1,128}$/;

const asPayload = (value: unknown): Payload =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Payload) : {};

/**
 * The support server: clients ask for help, agents accept, and the two members of a
 * session exchange their WebRTC signalling and the agent's pointer through it. Nobody
 * else sees a session's messages, and only agents act on sessions that are not their own.
 */
export class SupportHub {
  readonly io: Server;
  private readonly sessions = new Map<string, LiveSession>();
  private readonly records: SessionRecords;
  private closing = false;

  constructor(
    httpServer: http.Server,
    db: Db,
    private readonly settings: SupportSettings,
    credentials: AgentCredentials,
  ) {
    this.records = new SessionRecords(db);
    this.records.endLeftovers(Date.now());
    this.io = new Server(httpServer, {
      path: "/socket.io/",
      transports: ["websocket"],
      // The agent console loads the client library from here.
      serveClient: true,
      cors: { origin: (origin, callback) => callback(null, isAllowedOrigin(origin)) },
    });
    this.io.use((socket, next) => {
      const auth = asPayload(socket.handshake.auth);
      if (auth.role === "agent") {
        if (typeof auth.name !== "string" || !credentials.matches(auth.name, auth.password))
          return next(new Error(agentAuthError));
        socket.data = { role: "agent", name: auth.name } satisfies Member;
        return next();
      }
      const { environment, hardware } = auth;
      if (
        typeof environment !== "string" ||
        !environmentName.test(environment) ||
        typeof hardware !== "string" ||
        !installationId.test(hardware)
      ) {
        return next(new Error(clientAuthError));
      }
      socket.data = { role: "client", environment, hardware } satisfies Member;
      next();
    });
    this.io.on("connection", (socket) => {
      const member = socket.data as Member;
      if (member.role === "agent") this.onAgent(socket);
      else this.onClient(socket, member);
    });
  }

  private agentsOnline(): boolean {
    return (this.io.sockets.adapter.rooms.get(agentsRoom)?.size ?? 0) > 0;
  }

  private presenceChanged(): void {
    this.io.to(clientsRoom).emit("support:presence", { online: this.agentsOnline() });
  }

  private queueChanged(): void {
    this.io.to(agentsRoom).emit("support:queue", { requests: this.waiting() });
  }

  private waiting() {
    return [...this.sessions.values()]
      .filter((session) => !session.agent)
      .map(({ sessionId, environment, hardware, requestedAt }) => ({
        sessionId,
        environment,
        hardware,
        requestedAt,
      }));
  }

  /** To both members: the agent's console and the client both keep a session's diagnostics. */
  private report(session: LiveSession, diagnostic: Diagnostic): void {
    session.client.emit("support:diagnostic", diagnostic);
    session.agent?.emit("support:diagnostic", diagnostic);
  }

  private sessionOf(socket: Socket, payload: Payload): LiveSession | undefined {
    const session = typeof payload.sessionId === "string" ? this.sessions.get(payload.sessionId) : undefined;
    const member = socket.data as Member;
    const belongs = member.role === "client" ? session?.client === socket : session?.agent === socket;
    if (session && belongs) return session;
    socket.emit("support:error", { error: notYourSessionError });
    return undefined;
  }

  private onClient(socket: Socket, member: Extract<Member, { role: "client" }>): void {
    void socket.join(clientsRoom);
    socket.emit("support:presence", { online: this.agentsOnline() });
    // Sessions that ended while this installation was away (a dropped connection, a restart).
    for (const ended of this.records.takeUntold(member.environment, member.hardware)) {
      socket.emit("support:ended", { sessionId: ended.sessionId, status: "ended", reason: ended.reason });
    }
    const ownSession = () => [...this.sessions.values()].find((session) => session.client === socket);

    socket.on("support:request", () => {
      const current = ownSession();
      if (current && !current.agent) {
        socket.emit("support:requested", { sessionId: current.sessionId, requestedAt: current.requestedAt });
        return;
      }
      if (current) this.end(current, "replaced-by-new-request");
      const session: LiveSession = {
        sessionId: crypto.randomUUID(),
        environment: member.environment,
        hardware: member.hardware,
        requestedAt: Date.now(),
        client: socket,
      };
      this.sessions.set(session.sessionId, session);
      this.records.opened(session.sessionId, member.environment, member.hardware, session.requestedAt);
      socket.emit("support:requested", { sessionId: session.sessionId, requestedAt: session.requestedAt });
      this.report(
        session,
        serverDiagnostic(session.sessionId, "support:requested", "ok", "Support requested"),
      );
      this.queueChanged();
    });
    socket.on("support:offer", (raw: unknown) => {
      const payload = asPayload(raw);
      const session = this.sessionOf(socket, payload);
      if (!session?.agent) return;
      session.agent.emit("support:offer", { sessionId: session.sessionId, description: payload.description });
      this.report(
        session,
        serverDiagnostic(session.sessionId, "signaling:offer", "ok", "Offer relayed to the agent"),
      );
    });
    socket.on("support:ice-candidate", (raw: unknown) => {
      const payload = asPayload(raw);
      const session = this.sessionOf(socket, payload);
      session?.agent?.emit("support:ice-candidate", {
        sessionId: session.sessionId,
        candidate: payload.candidate,
      });
    });
    socket.on("support:end", (raw: unknown) => {
      const payload = asPayload(raw);
      if (this.alreadyEnded(payload, member)) return;
      const session = this.sessionOf(socket, payload);
      if (!session) return;
      this.end(session, typeof payload.reason === "string" ? payload.reason.slice(0, 100) : "client-ended");
    });
    socket.on("disconnect", () => {
      if (this.closing) return;
      const session = ownSession();
      if (session) this.end(session, "client-disconnected");
    });
  }

  private onAgent(socket: Socket): void {
    const wasOnline = this.agentsOnline();
    void socket.join(agentsRoom);
    if (!wasOnline) this.presenceChanged();
    socket.emit("support:queue", { requests: this.waiting() });

    socket.on("support:accept", (raw: unknown) => {
      const { sessionId } = asPayload(raw);
      const session = typeof sessionId === "string" ? this.sessions.get(sessionId) : undefined;
      if (!session || session.agent) {
        socket.emit("support:error", { error: notWaitingError });
        return;
      }
      session.agent = socket;
      this.records.accepted(session.sessionId);
      const accepted = {
        sessionId: session.sessionId,
        iceServers: this.settings.iceServers,
        agentName: (socket.data as Extract<Member, { role: "agent" }>).name,
      };
      session.client.emit("support:accepted", accepted);
      socket.emit("support:accepted", {
        ...accepted,
        environment: session.environment,
        hardware: session.hardware,
      });
      this.report(
        session,
        serverDiagnostic(session.sessionId, "support:accepted", "ok", "An agent accepted"),
      );
      this.queueChanged();
    });
    socket.on("support:answer", (raw: unknown) => {
      const payload = asPayload(raw);
      const session = this.sessionOf(socket, payload);
      if (!session) return;
      session.client.emit("support:answer", {
        sessionId: session.sessionId,
        description: payload.description,
      });
      this.report(
        session,
        serverDiagnostic(session.sessionId, "signaling:answer", "ok", "Answer relayed to the client"),
      );
      this.watchFirstFrame(session);
    });
    socket.on("support:ice-candidate", (raw: unknown) => {
      const payload = asPayload(raw);
      const session = this.sessionOf(socket, payload);
      session?.client.emit("support:ice-candidate", {
        sessionId: session.sessionId,
        candidate: payload.candidate,
      });
    });
    for (const event of ["support:pointer-move", "support:pointer-click"] as const) {
      socket.on(event, (raw: unknown) => {
        const payload = asPayload(raw);
        const session = this.sessionOf(socket, payload);
        if (!session) return;
        const pointer: Payload = { sessionId: session.sessionId, x: payload.x, y: payload.y };
        if (event === "support:pointer-click") pointer.button = payload.button === "right" ? "right" : "left";
        session.client.emit(event, pointer);
      });
    }
    socket.on("support:diagnostic", (raw: unknown) => {
      const payload = asPayload(raw);
      const session = this.sessionOf(socket, payload);
      const diagnostic = session && agentDiagnostic(session.sessionId, payload);
      if (!session || !diagnostic) return;
      if (diagnostic.stage === "media:first-frame-received") clearTimeout(session.firstFrameTimer);
      this.report(session, diagnostic);
    });
    // An agent may end any session: its own, or a waiting request it declines.
    socket.on("support:end", (raw: unknown) => {
      const payload = asPayload(raw);
      const session =
        typeof payload.sessionId === "string" ? this.sessions.get(payload.sessionId) : undefined;
      if (session && (!session.agent || session.agent === socket)) this.end(session, "agent-ended");
      else if (!this.alreadyEnded(payload)) socket.emit("support:error", { error: notYourSessionError });
    });
    socket.on("disconnect", () => {
      if (this.closing) return;
      for (const session of [...this.sessions.values()])
        if (session.agent === socket) this.end(session, "agent-disconnected");
      if (!this.agentsOnline()) this.presenceChanged();
    });
  }

  /**
   * Ending a session that is already over is no error: the other side or the server may
   * have ended it first (a user closes a failed session the agent already left).
   */
  private alreadyEnded(payload: Payload, client?: Extract<Member, { role: "client" }>): boolean {
    const { sessionId } = payload;
    return (
      typeof sessionId === "string" &&
      !this.sessions.has(sessionId) &&
      this.records.isEnded(sessionId, client)
    );
  }

  /** Once the answer is out, the agent's browser has a while to decode a first frame. */
  private watchFirstFrame(session: LiveSession): void {
    clearTimeout(session.firstFrameTimer);
    const seconds = this.settings.firstFrameTimeoutMs / 1000;
    session.firstFrameTimer = setTimeout(() => {
      if (this.sessions.get(session.sessionId) !== session) return;
      this.report(
        session,
        serverDiagnostic(
          session.sessionId,
          "media:first-frame-received-timeout",
          "failed",
          `The agent received no video frame within ${seconds} s`,
        ),
      );
    }, this.settings.firstFrameTimeoutMs);
    session.firstFrameTimer.unref();
  }

  private end(session: LiveSession, reason: string): void {
    clearTimeout(session.firstFrameTimer);
    this.sessions.delete(session.sessionId);
    const clientHere = session.client.connected;
    this.records.ended(session.sessionId, reason, clientHere, Date.now());
    this.report(
      session,
      serverDiagnostic(session.sessionId, "support:ended", "ok", "Support session ended", reason),
    );
    const ended = { sessionId: session.sessionId, status: "ended", reason };
    session.client.emit("support:ended", ended);
    session.agent?.emit("support:ended", ended);
    if (!session.agent) this.queueChanged();
  }

  close(): Promise<void> {
    this.closing = true;
    for (const session of this.sessions.values()) clearTimeout(session.firstFrameTimer);
    return new Promise((resolve) => {
      void this.io.close(() => resolve());
    });
  }
}
