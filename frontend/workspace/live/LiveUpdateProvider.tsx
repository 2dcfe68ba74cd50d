import { createContext, type ReactNode, useContext, useEffect, useMemo, useRef, useState } from "react";
import { io, type Socket } from "socket.io-client";
import { readSession } from "../../foundation/session";
import { endSession } from "../../foundation/signOut";
import { useConfig } from "../config/useConfig";
import { connectNow } from "./connectNow";
import {
  catchUpOpenRecords,
  type LiveTargets,
  onAllUpdate,
  onUserUpdate,
  onWorkspacePatch,
  onWorkspacePrepend,
  onWorkspaceRefresh,
} from "./liveEvents";

export type ConnectionStatus = "connecting" | "connected" | "reconnecting" | "disconnected";

export interface LiveUpdates {
  connectionStatus: ConnectionStatus;
  reconnect: () => void;
}

export const INVALID_TOKEN_MESSAGE = "Authentication error: Invalid token";

/** The connection's options: WebSocket only, no cookies, the token as authentication, retries forever. */
export function liveSocketOptions(token: string) {
  return {
    path: "/socket.io/",
    transports: ["websocket"],
    withCredentials: false,
    auth: { token },
    reconnection: true,
    reconnectionAttempts: Number.POSITIVE_INFINITY,
    reconnectionDelay: 1000,
    reconnectionDelayMax: 10000,
    randomizationFactor: 0.5,
  };
}

const VISIBLE_RETRY_MS = 1000;
const ONLINE_RETRY_MS = 500;

const LiveUpdateContext = createContext<LiveUpdates | null>(null);

export function useLiveUpdates(): LiveUpdates {
  const context = useContext(LiveUpdateContext);
  if (!context) throw new Error("useLiveUpdates must be used inside LiveUpdateProvider");
  return context;
}

/**
 * The workspace's live connection to the server: pushed row refreshes, record patches,
 * counters, lock and flag maps and instructions. Opened once with the token read at start;
 * the client library reconnects by itself, and a page shown again or a network back
 * online tries sooner. What was pushed while the connection was down is lost, so a
 * reconnection reloads the list and every open record.
 */
export function LiveUpdateProvider({ children }: { children: ReactNode }) {
  const config = useConfig();
  const [connectionStatus, setConnectionStatus] = useState<ConnectionStatus>("connecting");
  // The handlers read the configuration's setters through a ref: they are bound once.
  const targets = useRef<LiveTargets>(null as unknown as LiveTargets);
  const refreshLookup = useRef(config.refreshLookup);
  refreshLookup.current = config.refreshLookup;
  targets.current = {
    socketUpdateTableRow: config.socketUpdateTableRow,
    setLinkCount: config.setLinkCount,
    setReminderCount: config.setReminderCount,
    setFlagCount: config.setFlagCount,
    setLockedDocs: config.setLockedDocs,
    setFlaggedDocs: config.setFlaggedDocs,
    signOut: () => endSession(readSession().env),
  };
  const socketRef = useRef<Socket | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  const scheduleConnect = useRef((delayMs: number) => {
    const socket = socketRef.current;
    if (!socket || socket.connected) return;
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      if (socketRef.current === socket) connectNow(socket);
    }, delayMs);
    timers.current.add(timer);
  }).current;

  useEffect(() => {
    const { clientApi, accessToken } = readSession();
    if (!clientApi || !accessToken) return;
    const socket = io(clientApi, liveSocketOptions(accessToken));
    socketRef.current = socket;
    const live = () => targets.current;

    let connectedBefore = false;
    socket.on("connect", () => {
      socket.emit("join-user", {});
      setConnectionStatus("connected");
      // Pushes sent while the connection was down are lost: catch up on the list and the boxes.
      if (connectedBefore) {
        void refreshLookup.current();
        catchUpOpenRecords();
      }
      connectedBefore = true;
    });
    socket.on("connect_error", (error: Error) => {
      setConnectionStatus("reconnecting");
      if (error.message === INVALID_TOKEN_MESSAGE) live().signOut();
    });
    socket.on("disconnect", () => setConnectionStatus("disconnected"));
    socket.io.on("reconnect_failed", () => {
      setConnectionStatus("disconnected");
      console.warn("Socket: reconnection failed permanently.");
    });
    socket.on("emitWorkspaceRefresh", (payload: unknown) => onWorkspaceRefresh(live(), payload));
    socket.on("emitWorkspacePatch", (payload: unknown) => onWorkspacePatch(payload));
    socket.on("emitWorkspacePrepend", (payload: unknown) => onWorkspacePrepend(payload));
    socket.on("emitUserUpdate", (payload: unknown) => onUserUpdate(live(), payload));
    socket.on("emitAllUpdate", (payload: unknown) => onAllUpdate(live(), payload));

    const onVisible = () => {
      if (document.visibilityState === "visible") scheduleConnect(VISIBLE_RETRY_MS);
    };
    const onOnline = () => scheduleConnect(ONLINE_RETRY_MS);
    document.addEventListener("visibilitychange", onVisible);
    window.addEventListener("online", onOnline);
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
      document.removeEventListener("visibilitychange", onVisible);
      window.removeEventListener("online", onOnline);
      socket.removeAllListeners();
      socket.io.removeAllListeners();
      socket.disconnect();
      socketRef.current = null;
    };
  }, [scheduleConnect]);

  const value = useMemo<LiveUpdates>(
    () => ({
      connectionStatus,
      reconnect: () => {
        socketRef.current?.disconnect();
        scheduleConnect(ONLINE_RETRY_MS);
      },
    }),
    [connectionStatus, scheduleConnect],
  );
  return <LiveUpdateContext.Provider value={value}>{children}</LiveUpdateContext.Provider>;
}
