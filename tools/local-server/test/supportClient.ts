import crypto from "node:crypto";
import { io, type Socket } from "socket.io-client";
import { type Body, type RecordedEvents, recordEvents, type StartedServer } from "./client.ts";

// Real Socket.IO clients of the support server: the user's app and the agent's console.

export type Member = RecordedEvents & { socket: Socket };

const open: Socket[] = [];

export interface ConnectOptions {
  reconnection?: boolean;
  /** Request headers of the WebSocket upgrade, e.g. the `Origin` a browser would send. */
  headers?: Record<string, string>;
}

export function connect(url: string, auth: Record<string, unknown>, options: ConnectOptions = {}): Member {
  const socket = io(url, {
    path: "/socket.io/",
    transports: ["websocket"],
    auth,
    reconnection: options.reconnection ?? false,
    reconnectionDelay: 100,
    extraHeaders: options.headers,
  });
  open.push(socket);
  return { socket, ...recordEvents(socket) };
}

/** Closes every socket opened since the last call (for `afterEach`). */
export function disconnectAll(): void {
  for (const socket of open.splice(0)) socket.disconnect();
}

export async function connected(member: Member): Promise<Member> {
  if (!member.socket.connected)
    await new Promise<void>((resolve, reject) => {
      member.socket.once("connect", () => resolve());
      member.socket.once("connect_error", reject);
    });
  return member;
}

/** A user's app; `token` proves who is signed in to the environment. */
export const client = (server: StartedServer, hardware: string = crypto.randomUUID(), token?: string) =>
  connected(connect(server.supportUrl, { environment: "local", hardware, ...(token ? { token } : {}) }));

export const agentAuth = (server: StartedServer, password = server.agentPassword) => ({
  role: "agent",
  name: server.agentName,
  password,
});

export const agent = (server: StartedServer) => connected(connect(server.supportUrl, agentAuth(server)));

/** The text a refused connection gets. */
export async function refusal(
  url: string,
  auth: Record<string, unknown>,
  options: ConnectOptions = {},
): Promise<string> {
  const member = connect(url, auth, options);
  const error = await new Promise<Error>((resolve, reject) => {
    member.socket.once("connect_error", resolve);
    member.socket.once("connect", () => reject(new Error(`connected with ${JSON.stringify(auth)}`)));
  });
  return error.message;
}

/** A request accepted by `desk`; returns the session id. */
export async function acceptedSession(user: Member, desk: Member): Promise<string> {
  user.socket.emit("support:request", {});
  const { sessionId } = await user.next("support:requested");
  await desk.next("support:queue", (queue) => queue.requests.some((r: Body) => r.sessionId === sessionId));
  desk.socket.emit("support:accept", { sessionId });
  await user.next("support:accepted");
  await desk.next("support:accepted");
  return sessionId;
}

/**
 * Closes a client and waits until the server has seen it go (the installation is free for
 * the next client then): it asks for support first, and `desk` sees the request leave the queue.
 */
export async function leave(member: Member, desk: Member): Promise<void> {
  member.socket.emit("support:request", {});
  const { sessionId } = await member.next("support:requested");
  await desk.next("support:queue", (q) => q.requests.some((r: Body) => r.sessionId === sessionId));
  member.socket.disconnect();
  await desk.next("support:queue", (q) => !q.requests.some((r: Body) => r.sessionId === sessionId));
}

/** Lets messages in flight arrive, so that a test can say one did not. */
export const settle = () => new Promise((resolve) => setTimeout(resolve, 150));
