import { apiAddress } from "./apiAddress";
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

/**
 * The readable text of an error value: a non-empty text itself, or the non-empty
 * `message` of an error or error-like object; undefined for anything else, so that no
 * one ever reads "[object Object]".
 */
export function errorText(error: unknown): string | undefined {
  if (typeof error === "string") return error || undefined;
  if (typeof error === "object" && error !== null && "message" in error && typeof error.message === "string")
    return error.message || undefined;
  return undefined;
}

/** The text of any failure, as the user should see it. */
export function failureMessage(error: unknown): string {
  return errorText(error) ?? (typeof error === "object" && error !== null ? "Unknown error" : String(error));
}

/** What a refused request says: the answer's `error`, else the status text, else "HTTP <status>". */
export function refusalMessage(answer: unknown, response: Pick<Response, "status" | "statusText">): string {
  const error =
    typeof answer === "object" && answer !== null ? (answer as { error?: unknown }).error : undefined;
  return errorText(error) ?? (response.statusText || `HTTP ${response.status}`);
}

async function refusal(response: Response): Promise<RequestError> {
  let body: unknown = {};
  try {
    body = await response.json();
  } catch {
    // An unreadable body counts as an empty object.
  }
  return new RequestError(refusalMessage(body, response), response.status);
}

function sessionHeaders(session: Session): Record<string, string> {
  // Without a token the word null goes out and the server refuses the call.
  const headers: Record<string, string> = { Authorization: `Bearer ${session.accessToken}` };
  if (session.request_os) headers["X-Request-OS"] = session.request_os;
  return headers;
}

async function answerOf<T>(response: Response): Promise<T> {
  if (!response.ok) throw await refusal(response);
  return (await response.json()) as T;
}

/** One JSON POST to the environment's API: no time-out, no retry. */
export async function postJson<T = unknown>(path: string, body: object = {}, session: Session): Promise<T> {
  const response = await fetch(apiAddress(session.clientApi, path), {
    method: "POST",
    headers: { "Content-Type": "application/json", ...sessionHeaders(session) },
    body: JSON.stringify(body),
  });
  return answerOf<T>(response);
}

/**
 * One multipart POST (a file upload) to the environment's API; the browser sets the form's
 * content type. The token goes only to the environment's own absolute API address: without
 * one nothing is sent, rather than the token going to the page's own origin.
 */
export async function postForm<T = unknown>(path: string, form: FormData, session: Session): Promise<T> {
  if (!session.clientApi || !/^https?:\/\//i.test(session.clientApi))
    throw new RequestError(`The ${session.env} environment has no API address`);
  const response = await fetch(apiAddress(session.clientApi, path), {
    method: "POST",
    headers: sessionHeaders(session),
    body: form,
  });
  return answerOf<T>(response);
}
