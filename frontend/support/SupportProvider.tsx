import { type ReactNode, useEffect, useMemo, useState, useSyncExternalStore } from "react";
import { io, type Socket } from "socket.io-client";
import { invoke, listen, type Unlisten } from "../foundation/bridge";
import { currentEnvironment } from "../foundation/environments";
import { machineId } from "../foundation/machineId";
import { readSession } from "../foundation/session";
import { supportServerAddress } from "./supportAddress";
import { SupportContext, type SupportContextValue, SupportPointersContext } from "./supportContext";
import { SupportController } from "./supportController";
import { deriveSupport } from "./supportState";
import { clickAt } from "./syntheticClick";

/** The support connection's options: WebSocket only, reconnecting without end. */
export function supportConnectionOptions() {
  return {
    path: "/socket.io/",
    transports: ["websocket"],
    withCredentials: false,
    reconnection: true,
    reconnectionAttempts: Number.POSITIVE_INFINITY,
    reconnectionDelay: 1000,
    reconnectionDelayMax: 10_000,
    // The token proves to the support server which user asks (it refuses others claiming the installation).
    auth: { environment: currentEnvironment(), hardware: machineId(), token: readSession().accessToken },
  };
}

const serverEvents = (controller: SupportController) =>
  ({
    "support:presence": controller.onPresence,
    "support:requested": controller.onRequested,
    "support:accepted": controller.onAccepted,
    "support:answer": controller.onAnswer,
    "support:ice-candidate": controller.onRemoteCandidate,
    "support:diagnostic": controller.onDiagnostic,
    "support:error": controller.onError,
    "support:ended": controller.onEnded,
    "support:pointer-move": controller.onPointerMove,
    "support:pointer-click": controller.onPointerClick,
  }) as Record<string, (payload: unknown) => unknown>;

/** Listens to a native event for as long as the returned function is not called. */
function listenNative(event: string, handler: (payload: unknown) => void, failure: string): () => void {
  let unlisten: Unlisten | undefined;
  let gone = false;
  listen(event, ({ payload }) => handler(payload)).then(
    (stop) => {
      if (gone) stop();
      else unlisten = stop;
    },
    (error: unknown) => console.error(failure, error),
  );
  return () => {
    gone = true;
    unlisten?.();
  };
}

/** The support session of the signed-in app: its connection, its state and the agent's pointer. */
export function SupportProvider({ children }: { children: ReactNode }) {
  const [socket] = useState<Socket | null>(() => {
    const address = supportServerAddress();
    return address ? io(address, { ...supportConnectionOptions(), autoConnect: false }) : null;
  });
  const [controller] = useState(
    () =>
      new SupportController({
        connected: () => socket?.connected ?? false,
        emit: (event, payload) => socket?.emit(event, payload),
        invoke: (name, args) => invoke(name, args),
        now: () => Date.now(),
        clickAt,
        viewport: () => ({ width: window.innerWidth, height: window.innerHeight }),
      }),
  );
  const state = useSyncExternalStore(controller.subscribe, () => controller.state);

  useEffect(() => {
    const events = serverEvents(controller);
    if (socket) {
      socket.on("connect", controller.onConnect);
      socket.on("disconnect", controller.onDisconnect);
      socket.on("connect_error", controller.onConnectError);
      for (const [event, handler] of Object.entries(events)) socket.on(event, handler);
      socket.connect();
    }
    const stopCandidates = listenNative(
      "support:native-ice-candidate",
      controller.onNativeCandidate,
      "Unable to listen for native ICE candidates:",
    );
    const stopStatus = listenNative(
      "support:native-status",
      controller.onNativeStatus,
      "Unable to listen for native support status:",
    );
    return () => {
      stopCandidates();
      stopStatus();
      controller.dispose();
      socket?.removeAllListeners();
      socket?.disconnect();
    };
  }, [socket, controller]);

  const derived = deriveSupport(state);
  const { sharingActive } = derived;

  // The user's own pointer, drawn into the page while it is shared (the capture leaves the
  // system pointer out).
  useEffect(() => {
    if (!sharingActive) return;
    const move = (event: PointerEvent) => controller.onClientPointer(event.clientX, event.clientY);
    const leave = () => controller.onClientPointerLeave();
    window.addEventListener("pointermove", move);
    document.documentElement.addEventListener("mouseleave", leave);
    return () => {
      window.removeEventListener("pointermove", move);
      document.documentElement.removeEventListener("mouseleave", leave);
    };
  }, [sharingActive, controller]);

  const value = useMemo<SupportContextValue>(
    () => ({
      ...state,
      ...deriveSupport(state),
      requestSupport: () => void controller.requestSupport(),
      stopSharing: controller.stopSharing,
    }),
    [state, controller],
  );
  return (
    <SupportContext.Provider value={value}>
      <SupportPointersContext.Provider value={controller.pointers}>
        {children}
      </SupportPointersContext.Provider>
    </SupportContext.Provider>
  );
}
