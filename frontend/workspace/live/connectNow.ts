import type { Socket } from "socket.io-client";

/**
 * Connects now unless connected. While the client library waits out a reconnection delay,
 * `Socket.connect()` does nothing, so the socket is ended first: that cancels the waiting
 * attempt, and connecting again opens the connection at once (on failure the library's own
 * retries start over from the first delay).
 */
export function connectNow(socket: Socket): void {
  if (socket.connected) return;
  socket.disconnect();
  socket.connect();
}
