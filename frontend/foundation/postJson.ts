import type { Session } from "./session";

/** A refused or failed server call: the text to show and, for a refusal, the HTTP status. */
export class RequestError extends Error {
  constructor(
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = "RequestError";
  }
}

/** The text of any failure, as the user should see it. */
export function failureMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

async function refusal(response: Response): Promise<RequestError> {
  let body: unknown = {};
  try {
    body = await response.json();
  } catch {
    // An unreadable body counts as an empty object.
  }
  const error = (body as { error?: unknown } | null)?.error;
  const message =
    typeof error === "string" && error ? error : response.statusText || `HTTP ${response.status}`;
  return new RequestError(message, response.status);
}

/** One JSON POST to the environment's API: no time-out, no retry. */
export async function postJson<T = unknown>(path: string, body: object = {}, session: Session): Promise<T> {
  const headers: Record<string, string> = {
    "Content-Type": "application/json",
    // Without a token the word null goes out and the server refuses the call.
    Authorization: `Bearer ${session.accessToken}`,
  };
  if (session.request_os) headers["X-Request-OS"] = session.request_os;
  const response = await fetch(`${session.clientApi ?? ""}${path}`, {
    method: "POST",
    headers,
    body: JSON.stringify(body),
  });
  if (!response.ok) throw await refusal(response);
  return (await response.json()) as T;
}
