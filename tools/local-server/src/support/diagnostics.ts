/** The diagnostic record that the native side, the client and this server all use. */
export interface Diagnostic {
  sessionId: string | null;
  side: string;
  stage: string;
  status: "ok" | "warning" | "failed";
  message: string;
  detail: string | null;
  likelyCause: string | null;
  timestampMs: number;
}

const likelyCauses: Record<string, string> = {
  "websocket:disconnected": "Network connection to support server was interrupted",
  "turn:credentials-failed": "TURN credential/API configuration issue",
  "webrtc:ice-connection-state": "Firewall, proxy, or TURN/WebRTC connectivity issue",
  "media:first-frame-received-timeout": "Video stream connected but no frames were received",
};

export function serverDiagnostic(
  sessionId: string,
  stage: string,
  status: Diagnostic["status"],
  message: string,
  detail: string | null = null,
): Diagnostic {
  return {
    sessionId,
    side: "server",
    stage,
    status,
    message,
    detail,
    likelyCause: status === "failed" ? (likelyCauses[stage] ?? null) : null,
    timestampMs: Date.now(),
  };
}

const statuses = new Set(["ok", "warning", "failed"]);
const text = (value: unknown, limit: number) => (typeof value === "string" ? value.slice(0, limit) : null);

/** An agent's report, in the record shape, with its side and session fixed by the server. */
export function agentDiagnostic(sessionId: string, payload: unknown): Diagnostic | undefined {
  if (typeof payload !== "object" || payload === null) return undefined;
  const record = payload as Record<string, unknown>;
  const stage = text(record.stage, 100);
  const message = text(record.message, 500);
  if (!stage || message === null || !statuses.has(record.status as string)) return undefined;
  return {
    sessionId,
    side: "agent",
    stage,
    status: record.status as Diagnostic["status"],
    message,
    detail: text(record.detail, 4000),
    likelyCause:
      text(record.likelyCause, 500) ?? (record.status === "failed" ? (likelyCauses[stage] ?? null) : null),
    timestampMs: Date.now(),
  };
}
