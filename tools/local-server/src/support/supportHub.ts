import crypto from "node:crypto";
import type http from "node:http";
import { Server, type Socket } from "socket.io";
import type { SessionStore } from "../auth/sessions.ts";
import { type SignInThrottle, signInKeys, throttledReason } from "../auth/signInThrottle.ts";
import type { Db } from "../database.ts";
import { isAllowedOrigin } from "../http/cors.ts";
import { allowOrigin, guarded } from "../http/socketGuards.ts";
import type { SupportSettings } from "../settings.ts";
import type { AgentCredentials } from "./agentCredentials.ts";
import { agentDiagnostic, type Diagnostic, serverDiagnostic } from "./diagnostics.ts";
import {
  asPayload,
  iceCandidate,
  malformedPayload,
  type Payload,
  pointerClick,
  pointerPosition,
  sessionDescription,
} from "./payloads.ts";
import { type Installation, SessionRecords } from "./sessionRecords.ts";

const authError = "Support authentication error: ";
export const clientAuthError = `${authError}environment and installation id required`;
export const agentAuthError = `${authError}wrong agent name or password`;
export const installationBusyError = `${authError}this installation is already connected`;
export const notYourSessionError = "Not a member of this support session";
export const notWaitingError = "This support request is no longer waiting";
export const queueFullError = "The support queue is full; please try again later";
export const replacedError = "This installation connected again elsewhere";
export const serverError = "Support server error";

/** The signed-in user a client proved with its access token, as the agent sees it. */
interface ProvenUser {
  id: string;
  name: string;
  email: string;
}

type ClientMember = { role: "client"; user: ProvenUser | null; replaced?: boolean } & Installation;
type Member = ClientMember | { role: "agent"; name: string };

interface LiveSession extends Installation {
  sessionId: string;
  user: ProvenUser | null;
  requestedAt: number;
  client: Socket;
  agent?: Socket;
  firstFrameTimer?: NodeJS.Timeout;
}

const agentsRoom = "agents";
const clientsRoom = "clients";
const environmentName = /^[A-Za-z0-9]{1,32}$/;
const installationId = /^[A-Za-z0-9-]{1,128}$/;

const installationKey = ({ environment, hardware }: Installation) => `${environment}/${hardware}`;
const userView = (user: ProvenUser | null) => user && { name: user.name, email: user.email };

/**
 * The support server: clients ask for help, agents accept, and the two members of a
 * session exchange their WebRTC signalling and the agent's pointer through it. Nobody
 * else sees a session's messages, and only agents act on sessions that are not their own.
 * One installation has at most one live client.
 */
export class SupportHub {
  readonly io: Server;
  private readonly sessions = new Map<string, LiveSession>();
  /** The live client of each installation. */
  private readonly clients = new Map<string, Socket>();
  private readonly records: SessionRecords;
  private closing = false;

  constructor(
    httpServer: http.Server,
    db: Db,
    private readonly settings: SupportSettings,
    private readonly credentials: AgentCredentials,
    private readonly userSessions: SessionStore,
    private readonly signIns: SignInThrottle,
  ) {
    this.records = new SessionRecords(db);
    this.records.endLeftovers(Date.now());
    this.io = new Server(httpServer, {
      path: "/socket.io/",
      transports: ["websocket"],
      // The agent console loads the client library from here.
      serveClient: true,
      allowRequest: allowOrigin,
      cors: { origin: (origin, callback) => callback(null, isAllowedOrigin(origin)) },
    });
    this.io.use((socket, next) => {
      try {
        next(this.admit(socket));
      } catch (error) {
        console.error("support sign-in failed:", error);
        next(new Error(serverError));
      }
    });
    this.io.on(
      "connection",
      guarded("support connection", (socket: Socket) => {
        const member = socket.data as Member;
        if (member.role === "agent") this.onAgent(socket);
        else this.onClient(socket, member);
      }),
    );
  }

  /** Checks a connecting socket's credentials; answers the refusal, or nothing and sets its member. */
  private admit(socket: Socket): Error | undefined {
    const auth = asPayload(socket.handshake.auth);
    if (auth.role === "agent") {
      const name = typeof auth.name === "string" ? auth.name : "";
      const keys = signInKeys(socket.handshake.address, "agent", name);
      const wait = this.signIns.attempt(keys);
      if (wait > 0) return new Error(`${authError}${throttledReason(wait)}`);
      if (!this.credentials.matches(auth.name, auth.password)) {
        this.signIns.failed(keys);
        return new Error(agentAuthError);
      }
      this.signIns.succeeded(keys);
      socket.data = { role: "agent", name } satisfies Member;
      return undefined;
    }
    const { environment, hardware } = auth;
    if (
      typeof environment !== "string" ||
      !environmentName.test(environment) ||
      typeof hardware !== "string" ||
      !installationId.test(hardware)
    ) {
      return new Error(clientAuthError);
    }
    const member: ClientMember = { role: "client", environment, hardware, user: this.provenUser(auth.token) };
    if (!this.mayTakeOver(member)) return new Error(installationBusyError);
    socket.data = member;
    return undefined;
  }

  /**
   * A token is not required (a client may not be signed in), but one that is given names the
   * user; a token this server does not know proves nobody.
   */
  private provenUser(token: unknown): ProvenUser | null {
    if (typeof token !== "string") return null;
    const check = this.userSessions.check(token);
    if ("refusal" in check) return null;
    const { id, full_name, email } = check.session.user;
    return { id, name: full_name, email };
  }

  /**
   * Whether a client may connect for its installation: when it has no live client, or to
   * take over from one that proved the same user (an app reconnecting before the server
   * noticed its old connection drop). Anyone else could claim an installation id and hear
   * of its sessions.
   */
  private mayTakeOver(member: ClientMember): boolean {
    const live = this.clients.get(installationKey(member));
    if (!live?.connected) return true;
    const liveUser = (live.data as ClientMember).user;
    return member.user !== null && liveUser?.id === member.user.id;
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

  private waitingSessions(): LiveSession[] {
    return [...this.sessions.values()].filter((session) => !session.agent);
  }

  private waiting() {
    return this.waitingSessions().map(({ sessionId, environment, hardware, user, requestedAt }) => ({
      sessionId,
      environment,
      hardware,
      user: userView(user),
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

  /** Listens to a client's or agent's event; a handler's failure is answered, never thrown. */
  private on(socket: Socket, event: string, handler: (payload: Payload) => void): void {
    socket.on(
      event,
      guarded(
        `support ${event}`,
        (raw: unknown) => handler(asPayload(raw)),
        () => socket.emit("support:error", { error: serverError }),
      ),
    );
  }

  /** Passes a checked payload on to the session's other member, or refuses it. */
  private relay<Checked>(
    socket: Socket,
    event: string,
    check: (payload: Payload) => Checked | undefined,
    pass: (session: LiveSession, checked: Checked) => void,
  ): void {
    this.on(socket, event, (payload) => {
      const session = this.sessionOf(socket, payload);
      if (!session) return;
      const checked = check(payload);
      if (checked === undefined) socket.emit("support:error", { error: malformedPayload(event) });
      else pass(session, checked);
    });
  }

  private onClient(socket: Socket, member: ClientMember): void {
    const key = installationKey(member);
    const previous = this.clients.get(key);
    if (previous?.connected && previous !== socket) {
      // Two connections may have passed the sign-in together; the check holds here too.
      if (!this.mayTakeOver(member)) {
        socket.emit("support:error", { error: installationBusyError });
        socket.disconnect(true);
        return;
      }
      (previous.data as ClientMember).replaced = true;
      previous.emit("support:error", { error: replacedError });
      previous.disconnect(true);
    }
    this.clients.set(key, socket);
    void socket.join(clientsRoom);
    socket.emit("support:presence", { online: this.agentsOnline() });
    // Sessions that ended while this installation's user was away (a dropped connection, a restart).
    for (const ended of this.records.takeUntold(member, member.user?.id ?? null)) {
      socket.emit("support:ended", { sessionId: ended.sessionId, status: "ended", reason: ended.reason });
    }
    const ownSession = () => [...this.sessions.values()].find((session) => session.client === socket);

    this.on(socket, "support:request", () => {
      const current = ownSession();
      if (current && !current.agent) {
        socket.emit("support:requested", { sessionId: current.sessionId, requestedAt: current.requestedAt });
        return;
      }
      if (this.waitingSessions().length >= this.settings.queueLimit) {
        socket.emit("support:error", { error: queueFullError });
        return;
      }
      if (current) this.end(current, "replaced-by-new-request");
      const session: LiveSession = {
        sessionId: crypto.randomUUID(),
        environment: member.environment,
        hardware: member.hardware,
        user: member.user,
        requestedAt: Date.now(),
        client: socket,
      };
      this.sessions.set(session.sessionId, session);
      this.records.opened(session.sessionId, member, member.user?.id ?? null, session.requestedAt);
      socket.emit("support:requested", { sessionId: session.sessionId, requestedAt: session.requestedAt });
      this.report(
        session,
        serverDiagnostic(session.sessionId, "support:requested", "ok", "Support requested"),
      );
      this.queueChanged();
    });
    this.relay(
      socket,
      "support:offer",
      (payload) => sessionDescription(payload.description, "offer"),
      (session, description) => {
        if (!session.agent) return;
        session.agent.emit("support:offer", { sessionId: session.sessionId, description });
        this.report(
          session,
          serverDiagnostic(session.sessionId, "signaling:offer", "ok", "Offer relayed to the agent"),
        );
      },
    );
    this.relay(
      socket,
      "support:ice-candidate",
      (payload) => iceCandidate(payload.candidate),
      (session, candidate) => {
        session.agent?.emit("support:ice-candidate", { sessionId: session.sessionId, candidate });
      },
    );
    this.on(socket, "support:end", (payload) => {
      if (this.alreadyEnded(payload, member)) return;
      const session = this.sessionOf(socket, payload);
      if (!session) return;
      this.end(session, typeof payload.reason === "string" ? payload.reason.slice(0, 100) : "client-ended");
    });
    socket.on(
      "disconnect",
      guarded("support client disconnect", () => {
        if (this.clients.get(key) === socket) this.clients.delete(key);
        if (this.closing) return;
        const session = ownSession();
        const replaced = (socket.data as ClientMember).replaced === true;
        if (session) this.end(session, replaced ? "client-reconnected" : "client-disconnected");
      }),
    );
  }

  private onAgent(socket: Socket): void {
    const wasOnline = this.agentsOnline();
    void socket.join(agentsRoom);
    if (!wasOnline) this.presenceChanged();
    socket.emit("support:queue", { requests: this.waiting() });

    this.on(socket, "support:accept", ({ sessionId }) => {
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
        user: userView(session.user),
      });
      this.report(
        session,
        serverDiagnostic(session.sessionId, "support:accepted", "ok", "An agent accepted"),
      );
      this.queueChanged();
    });
    this.relay(
      socket,
      "support:answer",
      (payload) => sessionDescription(payload.description, "answer"),
      (session, description) => {
        session.client.emit("support:answer", { sessionId: session.sessionId, description });
        this.report(
          session,
          serverDiagnostic(session.sessionId, "signaling:answer", "ok", "Answer relayed to the client"),
        );
        this.watchFirstFrame(session);
      },
    );
    this.relay(
      socket,
      "support:ice-candidate",
      (payload) => iceCandidate(payload.candidate),
      (session, candidate) => {
        session.client.emit("support:ice-candidate", { sessionId: session.sessionId, candidate });
      },
    );
    this.relay(socket, "support:pointer-move", pointerPosition, (session, { x, y }) => {
      session.client.emit("support:pointer-move", { sessionId: session.sessionId, x, y });
    });
    this.relay(socket, "support:pointer-click", pointerClick, (session, { x, y, button }) => {
      session.client.emit("support:pointer-click", { sessionId: session.sessionId, x, y, button });
    });
    this.on(socket, "support:diagnostic", (payload) => {
      const session = this.sessionOf(socket, payload);
      const diagnostic = session && agentDiagnostic(session.sessionId, payload);
      if (!session || !diagnostic) return;
      if (diagnostic.stage === "media:first-frame-received") clearTimeout(session.firstFrameTimer);
      this.report(session, diagnostic);
    });
    // An agent may end any session: its own, or a waiting request it declines.
    this.on(socket, "support:end", (payload) => {
      const session =
        typeof payload.sessionId === "string" ? this.sessions.get(payload.sessionId) : undefined;
      if (session && (!session.agent || session.agent === socket)) this.end(session, "agent-ended");
      else if (!this.alreadyEnded(payload)) socket.emit("support:error", { error: notYourSessionError });
    });
    socket.on(
      "disconnect",
      guarded("support agent disconnect", () => {
        if (this.closing) return;
        for (const session of [...this.sessions.values()])
          if (session.agent === socket) this.end(session, "agent-disconnected");
        if (!this.agentsOnline()) this.presenceChanged();
      }),
    );
  }

  /**
   * Ending a session that is already over is no error: the other side or the server may
   * have ended it first (a user closes a failed session the agent already left).
   */
  private alreadyEnded(payload: Payload, client?: Installation): boolean {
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
