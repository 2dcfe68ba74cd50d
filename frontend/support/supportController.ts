import { isRecord, type Rec } from "../foundation/jsonRecord";
import { hiddenPointers, PointerStore } from "./supportPointers";
import {
  type Diagnostic,
  diagnosticOf,
  errorText,
  failedDiagnosticOf,
  initialSupportState,
  pointerFraction,
  type SupportSession,
  type SupportState,
  withDiagnostic,
} from "./supportState";

/** What the controller needs from the outside: the connection, the native commands, time and the page. */
export interface SupportPorts {
  connected(): boolean;
  emit(event: string, payload: Record<string, unknown>): void;
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  now(): number;
  /** A synthetic click at a point of the page (CSS pixels). */
  clickAt(x: number, y: number, button: number): void;
  viewport(): { width: number; height: number };
}

const END_LINGER_MS = 10_000;
const nativeOnlyOnWindows =
  "Native application-window support streaming is only available on Windows clients.";

// A payload that is no object reads as an empty one: every field it should carry is absent.
const asRec = (value: unknown): Rec => (isRecord(value) ? value : {});

/**
 * The support session's state and every event handler over it. Handlers always read the
 * newest state (native calls resolve later than the event that started them), and every
 * way out of a session stops the native side.
 */
export class SupportController {
  private current: SupportState = initialSupportState;
  /** The pointers drawn while sharing, apart from the session state (see supportPointers.ts). */
  readonly pointers = new PointerStore();
  private readonly listeners = new Set<() => void>();
  private endTimer: ReturnType<typeof setTimeout> | undefined;
  // Raised whenever a session begins or ends. A handler that awaited a native call goes
  // on only while the generation it began in is current: its result belongs to a
  // session that is over otherwise, and must neither be sent nor change the state.
  private generation = 0;

  constructor(private readonly ports: SupportPorts) {}

  get state(): SupportState {
    return this.current;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(change: Partial<SupportState>): void {
    let next = { ...this.current, ...change };
    // A failed diagnostic keeps its session on screen until the user ends it.
    if (next.session && !next.session.failedDiagnosticVisible && failedDiagnosticOf(next.nativeEvents)) {
      next = { ...next, session: { ...next.session, failedDiagnosticVisible: true } };
    }
    this.current = next;
    for (const listener of this.listeners) listener();
  }

  private setSession(session: SupportSession | null): void {
    this.update({ session });
  }

  private addDiagnostic(diagnostic: Diagnostic): void {
    this.update({ nativeEvents: withDiagnostic(this.current.nativeEvents, diagnostic) });
  }

  private stopNative(): void {
    this.ports.invoke("native_support_stop").catch(() => {});
    this.pointers.update(hiddenPointers);
  }

  private cancelEndTimer(): void {
    clearTimeout(this.endTimer);
    this.endTimer = undefined;
  }

  /** A session begins or ends here: what is still under way for the one before is dropped. */
  private nextGeneration(): number {
    this.generation += 1;
    return this.generation;
  }

  private isCurrent(generation: number): boolean {
    return generation === this.generation;
  }

  private get sharingActive(): boolean {
    return this.current.session?.status === "connecting";
  }

  onConnect = () => this.update({ connectionStatus: "connected", error: "" });
  onDisconnect = () => this.update({ connectionStatus: "disconnected" });
  onConnectError = () => this.update({ connectionStatus: "error" });

  requestSupport = async (): Promise<void> => {
    if (!this.ports.connected()) {
      this.update({ error: "Support connection is not ready" });
      return;
    }
    const status = this.current.session?.status;
    if (status === "pending" || status === "accepted" || status === "connecting") return;
    this.update({ error: "" });
    const generation = this.generation;
    try {
      if ((await this.ports.invoke("native_support_available")) === false) throw nativeOnlyOnWindows;
      if (!this.isCurrent(generation)) return;
      this.setSession({ status: "requesting" });
      this.ports.emit("support:request", {});
    } catch (error) {
      if (!this.isCurrent(generation)) return;
      this.update({ error: errorText(error, "Unable to start native support stream") });
      this.stopNative();
      this.setSession(null);
    }
  };

  stopSharing = (): void => {
    const sessionId = this.current.session?.sessionId;
    if (sessionId) this.ports.emit("support:end", { sessionId });
    this.nextGeneration();
    this.stopNative();
    this.cancelEndTimer();
    this.update({ error: "", nativeEvents: [], session: null });
  };

  onRequested = (payload: unknown) => this.setSession({ ...asRec(payload), status: "pending" });

  onPresence = (payload: unknown) => this.update({ agentOnline: Boolean(asRec(payload).online) });

  onAccepted = async (raw: unknown): Promise<void> => {
    const payload = asRec(raw);
    const generation = this.nextGeneration();
    this.pointers.update(hiddenPointers);
    this.update({ error: "", nativeEvents: [], session: { ...payload, status: "accepted" } });
    const sessionId = payload.sessionId as string;
    try {
      const offer = asRec(
        await this.ports.invoke("native_support_create_offer", {
          config: { sessionId, iceServers: Array.isArray(payload.iceServers) ? payload.iceServers : [] },
        }),
      );
      if (!this.isCurrent(generation)) return;
      this.ports.emit("support:offer", { sessionId, description: offer.description });
      this.setSession({ ...(this.current.session ?? payload), status: "connecting" });
    } catch (error) {
      if (!this.isCurrent(generation)) return;
      const message = errorText(error, "Unable to start native support stream");
      this.addDiagnostic({
        sessionId,
        side: "client",
        stage: "capture:failed",
        status: "failed",
        message,
        likelyCause: "Native app-window capture failed on the client machine",
        timestampMs: this.ports.now(),
      });
      this.update({ error: message });
      this.ports.emit("support:end", { sessionId, reason: "native-capture-failed" });
      this.stopNative();
      this.setSession({ ...payload, status: "failed" });
    }
  };

  onAnswer = async (payload: unknown): Promise<void> => {
    const generation = this.generation;
    try {
      await this.ports.invoke("native_support_set_answer", { description: asRec(payload).description });
    } catch (error) {
      if (this.isCurrent(generation))
        this.update({ error: errorText(error, "Unable to connect native support stream") });
    }
  };

  onRemoteCandidate = async (payload: unknown): Promise<void> => {
    const { candidate } = asRec(payload);
    if (!candidate) return;
    const generation = this.generation;
    try {
      await this.ports.invoke("native_support_add_ice_candidate", { candidate });
    } catch (error) {
      if (this.isCurrent(generation))
        this.update({ error: errorText(error, "Unable to add native ICE candidate") });
    }
  };

  onNativeCandidate = (payload: unknown): void => {
    const sessionId = this.current.session?.sessionId;
    if (sessionId && payload) this.ports.emit("support:ice-candidate", { sessionId, candidate: payload });
  };

  onNativeStatus = (payload: unknown): void => {
    const diagnostic = diagnosticOf(payload);
    if (diagnostic) this.addDiagnostic(diagnostic);
  };

  onDiagnostic = (payload: unknown): void => {
    const diagnostic = diagnosticOf(payload);
    if (!diagnostic) return;
    this.addDiagnostic(diagnostic);
    if (diagnostic.status === "failed")
      this.update({ error: diagnostic.likelyCause || diagnostic.message || "Support diagnostic failure" });
  };

  onError = (payload: unknown): void => {
    const { error } = asRec(payload);
    this.update({ error: typeof error === "string" && error ? error : "Support session error" });
    if (this.current.session?.status === "requesting") {
      this.nextGeneration();
      this.stopNative();
      this.setSession(null);
    }
  };

  onEnded = (raw: unknown): void => {
    const payload = asRec(raw);
    const current = this.current.session;
    // The end of another session than this one (the one the user stopped, answered
    // late) must not end this one.
    if (current?.sessionId && payload.sessionId !== undefined && payload.sessionId !== current.sessionId)
      return;
    this.nextGeneration();
    this.stopNative();
    const ended: SupportSession = { ...(current ?? {}), ...payload, status: "ended" };
    this.setSession(ended);
    this.cancelEndTimer();
    // Clears only the session it was started for, and only while that one is still over.
    this.endTimer = setTimeout(() => {
      this.endTimer = undefined;
      const shown = this.current.session;
      if (shown?.status === "ended" && shown.sessionId === ended.sessionId && !shown.failedDiagnosticVisible)
        this.setSession(null);
    }, END_LINGER_MS);
  };

  /** Whether an agent pointer event is for the session being shared now. */
  private pointerApplies(payload: Rec): boolean {
    if (!this.sharingActive) return false;
    return payload.sessionId === undefined || payload.sessionId === this.current.session?.sessionId;
  }

  onPointerMove = (raw: unknown): void => {
    const payload = asRec(raw);
    if (!this.pointerApplies(payload)) return;
    this.pointers.update({
      agentCursor: {
        x: pointerFraction(payload.x),
        y: pointerFraction(payload.y),
        visible: true,
        clickedAt: 0,
      },
    });
  };

  onPointerClick = (raw: unknown): void => {
    const payload = asRec(raw);
    if (!this.pointerApplies(payload)) return;
    const x = pointerFraction(payload.x);
    const y = pointerFraction(payload.y);
    const { width, height } = this.ports.viewport();
    this.pointers.update({ agentCursor: { x, y, visible: true, clickedAt: this.ports.now() } });
    this.ports.clickAt(Math.round(x * width), Math.round(y * height), payload.button === "right" ? 2 : 0);
  };

  onClientPointer = (x: number, y: number): void =>
    this.pointers.update({ clientCursor: { x, y, visible: true } });

  onClientPointerLeave = (): void =>
    this.pointers.update({ clientCursor: { ...this.pointers.state.clientCursor, visible: false } });

  /** The provider is going away. */
  dispose(): void {
    this.nextGeneration();
    this.cancelEndTimer();
    this.stopNative();
  }
}
