import { createServer } from "node:net";
import { io, type Socket } from "socket.io-client";
import { afterEach, expect, it } from "vitest";
import { connectNow } from "./connectNow";

// The real client library against a port where nothing listens: every attempt is refused
// at once, so the attempts that happen are the ones the library and connectNow make.

let socket: Socket | undefined;
afterEach(() => {
  socket?.disconnect();
  socket = undefined;
});

/** A loopback port that was free a moment ago. */
async function closedPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  await new Promise((resolve) => server.close(resolve));
  if (address === null || typeof address === "string") throw new Error("no port");
  return address.port;
}

const refused = (client: Socket) =>
  new Promise<void>((resolve) => client.once("connect_error", () => resolve()));

it("makes an attempt at once while the library waits out a long reconnection delay", async () => {
  socket = io(`http://127.0.0.1:${await closedPort()}`, {
    transports: ["websocket"],
    reconnectionDelay: 600_000,
    reconnectionDelayMax: 600_000,
    randomizationFactor: 0,
  });
  await refused(socket);
  // The library now waits ten minutes; a plain connect() would change nothing.
  const attempt = refused(socket);
  connectNow(socket);
  await attempt;
  // Its own retries go on afterwards.
  expect(socket.active).toBe(true);
});
