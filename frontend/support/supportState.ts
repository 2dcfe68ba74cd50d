import { isRecord } from "../foundation/jsonRecord";

// The support session's state and the pure rules over it: the diagnostics list, the
// front end's likely causes, the derived values and the agent pointer's fractions.

/** One step of a support session, as the native side, the front end and the server report it. */
export interface Diagnostic {
  sessionId: string | null;
  side: string;
  stage: string;
  status: "ok" | "warning" | "failed";
  message: string;
  detail?: string | null;
  likelyCause?: string | null;
  timestampMs: number;
}

export type SessionStatus = "requesting" | "pending" | "accepted" | "connecting" | "failed" | "ended";

/** What the server sent about the session, plus this client's view of it. */
export interface SupportSession {
  status: SessionStatus;
  sessionId?: string;
  iceServers?: unknown[];
  failedDiagnosticVisible?: boolean;
  [field: string]: unknown;
}

export type ConnectionStatus = "idle" | "connected" | "disconnected" | "error";

export interface SupportState {
  connectionStatus: ConnectionStatus;
  error: string;
  session: SupportSession | null;
  nativeEvents: Diagnostic[];
  agentOnline: boolean;
}

export const initialSupportState: SupportState = {
  connectionStatus: "idle",
  error: "",
  session: null,
  nativeEvents: [],
  agentOnline: false,
};

export const MAX_DIAGNOSTICS = 100;

const statuses: readonly string[] = ["ok", "warning", "failed"];

/**
 * A diagnostic as it arrives from the native side or the server, or null when it is no
 * diagnostic record: one stored malformed would break every later reading of the list.
 */
export function diagnosticOf(value: unknown): Diagnostic | null {
  if (!isRecord(value)) return null;
  const { stage, status, message } = value;
  if (typeof stage !== "string" || typeof status !== "string" || !statuses.includes(status)) return null;
  if (typeof message !== "string") return null;
  return value as unknown as Diagnostic;
}

/** The list with `diagnostic` in front, cut to the newest 100. */
export function withDiagnostic(list: Diagnostic[], diagnostic: Diagnostic): Diagnostic[] {
  return [diagnostic, ...list].slice(0, MAX_DIAGNOSTICS);
}

const likelyCauseByStage: Record<string, string> = {
  "turn:credentials-failed": "TURN credential/API configuration issue",
  "websocket:disconnected": "Network connection to support server was interrupted",
  "capture:failed": "Native app-window capture failed on the client machine",
  "encoder:failed": "Video encoder failed on the client machine",
  "webrtc:ice-connection-state": "Firewall, proxy, or TURN/WebRTC connectivity issue",
  "media:first-frame-received-timeout": "Video stream connected but no frames were received",
};

export function likelyCauseOf(diagnostic: Diagnostic): string | null {
  return diagnostic.likelyCause || likelyCauseByStage[diagnostic.stage] || null;
}

/** The newest failed diagnostic, with the front end's likely cause. */
export function failedDiagnosticOf(events: Diagnostic[]): Diagnostic | null {
  const failed = events.find((event) => event.status === "failed");
  return failed ? { ...failed, likelyCause: likelyCauseOf(failed) } : null;
}

export interface DerivedSupport {
  failedDiagnostic: Diagnostic | null;
  sharingActive: boolean;
  pending: boolean;
}

export function deriveSupport(state: SupportState): DerivedSupport {
  const failedDiagnostic = failedDiagnosticOf(state.nativeEvents);
  const status = state.session?.status;
  return {
    failedDiagnostic,
    sharingActive: status === "connecting",
    pending:
      status === "requesting" || status === "pending" || status === "accepted" || failedDiagnostic !== null,
  };
}

/** An agent pointer coordinate: a number clamped to 0..1, anything else 0. */
export function pointerFraction(value: unknown): number {
  if (typeof value !== "number" || Number.isNaN(value)) return 0;
  return Math.min(1, Math.max(0, value));
}

/** The text of a thrown value: its message, the value when it is text, else the fallback. */
export function errorText(value: unknown, fallback: string): string {
  if (typeof value === "object" && value !== null && "message" in value) {
    const { message } = value as { message: unknown };
    if (typeof message === "string" && message) return message;
  }
  if (typeof value === "string" && value) return value;
  return fallback;
}
