import { io, type Socket } from "socket.io-client";
import { type StartedServer, startServer } from "../test-support/startServer.mjs";

// Tests walk server answers freely and check their shape with assertions.
// biome-ignore lint/suspicious/noExplicitAny: a failed assertion, not the compiler, catches a wrong shape
export type Body = Record<string, any>;
export interface Answer {
  status: number;
  body: Body;
}

export const salesEmail = "maya.ortiz@quorvel.local";
export const otherSalesEmail = "dean.whitfield@quorvel.local";
export const warehouseEmail = "luis.brenner@quorvel.local";
export const pendingEmail = "priya.nand@quorvel.local";

export async function post(
  server: StartedServer,
  path: string,
  body: unknown,
  token?: string | null,
): Promise<Answer> {
  const headers: Record<string, string> = { "Content-Type": "application/json", "X-Request-OS": "quorvel" };
  if (token !== undefined) headers.Authorization = `Bearer ${token}`;
  const response = await fetch(server.baseUrl + path, {
    method: "POST",
    headers,
    body: typeof body === "string" ? body : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : {} };
}

/** A signed-in user's request function; non-2xx answers are returned, not thrown. */
export interface UserClient {
  token: string;
  call(path: string, body?: unknown): Promise<Answer>;
  /** Like call, but fails the test unless the answer is 2xx. */
  ok(path: string, body?: unknown): Promise<Body>;
}

export async function signIn(
  server: StartedServer,
  email = server.demoEmail,
  password = server.demoPassword,
): Promise<UserClient> {
  const answer = await post(server, "api/auth", { email, password });
  if (answer.status !== 200) throw new Error(`sign-in of ${email} failed: ${JSON.stringify(answer)}`);
  const token = answer.body.accessToken as string;
  const call = (path: string, body: unknown = {}) => post(server, path, body, token);
  return {
    token,
    call,
    async ok(path, body = {}) {
      const answer = await call(path, body);
      if (answer.status !== 200)
        throw new Error(`${path} answered ${answer.status}: ${JSON.stringify(answer.body)}`);
      return answer.body;
    },
  };
}

/** A workspace socket; `headers` go with its WebSocket upgrade (a browser's `Origin`). */
export function connectSocket(
  server: StartedServer,
  token: string,
  headers?: Record<string, string>,
): Socket {
  return io(server.baseUrl, {
    path: "/socket.io/",
    transports: ["websocket"],
    auth: { token },
    reconnection: false,
    extraHeaders: headers,
  });
}

/** A socket's received events, and a wait for the next one that matches. */
export interface RecordedEvents {
  events: { name: string; payload: Body }[];
  /** Waits for (and takes) the first event of that name, received now or already recorded, that matches. */
  next(name: string, matches?: (payload: Body) => boolean, timeoutMs?: number): Promise<Body>;
  names(): string[];
}

/** Records every event `socket` receives from now on. */
export function recordEvents(socket: Socket): RecordedEvents {
  const events: RecordedEvents["events"] = [];
  socket.onAny((name: string, payload: Body) => events.push({ name, payload }));
  return {
    events,
    async next(name, matches = () => true, timeoutMs = 5000) {
      const deadline = Date.now() + timeoutMs;
      while (Date.now() < deadline) {
        const found = events.find((event) => event.name === name && matches(event.payload));
        if (found) {
          events.splice(events.indexOf(found), 1);
          return found.payload;
        }
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      throw new Error(
        `no ${name} event within ${timeoutMs} ms; got ${JSON.stringify(events.map((e) => e.name))}`,
      );
    },
    names: () => events.map((event) => event.name),
  };
}

/** A connected and joined workspace socket that records every event it receives. */
export async function joinWorkspace(server: StartedServer, token: string) {
  const socket = connectSocket(server, token);
  const live = { socket, ...recordEvents(socket) };
  await new Promise<void>((resolve, reject) => {
    socket.once("connect", () => resolve());
    socket.once("connect_error", reject);
  });
  socket.emit("join-user", {});
  // The join answer carries the current lock map; wait for it so that joining is complete.
  const joined = await live.next("emitAllUpdate", (payload) => payload.updateName === "lockedDocs");
  return { ...live, lockedDocs: joined.updateDoc as Body };
}

export { type StartedServer, startServer };
