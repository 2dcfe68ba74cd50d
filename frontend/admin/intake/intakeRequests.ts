import { apiAddress } from "../../foundation/apiAddress";
import { ADMIN_IDENTITY } from "../../foundation/clientIdentity";
import { readSession } from "../../foundation/session";

// Intake requests are built here rather than through the shared request function: forms
// go up through XMLHttpRequest for its upload progress, and a refusal is the upload's
// failure, never a sign-out.

export interface IntakeEndpoint {
  address: string;
  token: string;
}

/**
 * The current environment's API address and token, or null when either is missing. The
 * token only goes to an absolute API address, never to the page's own origin.
 */
export function intakeEndpoint(): IntakeEndpoint | null {
  const session = readSession();
  if (!session.clientApi || !/^https?:\/\//i.test(session.clientApi) || !session.accessToken) return null;
  return { address: session.clientApi, token: session.accessToken };
}

const headers = (endpoint: IntakeEndpoint) => ({
  Authorization: `Bearer ${endpoint.token}`,
  "X-Request-OS": ADMIN_IDENTITY,
});

/** Sends a form, reporting the percentage sent; fails with the server's status and text, or "Network error". */
export function sendForm(
  endpoint: IntakeEndpoint,
  path: string,
  form: FormData,
  onProgress: (percent: number) => void,
): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("POST", apiAddress(endpoint.address, path));
    for (const [name, value] of Object.entries(headers(endpoint))) request.setRequestHeader(name, value);
    request.upload.onprogress = (event) => {
      if (event.lengthComputable && event.total > 0)
        onProgress(Math.round((event.loaded / event.total) * 100));
    };
    request.onload = () => {
      if (request.status < 200 || request.status > 299) {
        reject(new Error(`Server error ${request.status}: ${request.responseText}`));
        return;
      }
      try {
        resolve(JSON.parse(request.responseText));
      } catch {
        resolve(null);
      }
    };
    request.onerror = () => reject(new Error("Network error"));
    request.send(form);
  });
}

/** A JSON request whose answer is read whatever its status (an unreadable one as `{}`). */
export async function postIntakeJson(
  endpoint: IntakeEndpoint,
  path: string,
  body: object,
): Promise<{ ok: boolean; status: number; answer: Record<string, unknown> }> {
  const response = await fetch(apiAddress(endpoint.address, path), {
    method: "POST",
    headers: { "Content-Type": "application/json", ...headers(endpoint) },
    body: JSON.stringify(body),
  });
  let answer: Record<string, unknown> = {};
  try {
    const parsed: unknown = await response.json();
    if (typeof parsed === "object" && parsed !== null) answer = parsed as Record<string, unknown>;
  } catch {
    // An unreadable answer counts as an empty one.
  }
  return { ok: response.ok, status: response.status, answer };
}

/** A JSON request that fails on a refusal with its `error`, else its `details`, else the status. */
export async function sendJson<T>(endpoint: IntakeEndpoint, path: string, body: object): Promise<T> {
  const { ok, status, answer } = await postIntakeJson(endpoint, path, body);
  if (!ok) {
    const reason = [answer.error, answer.details].find((value) => typeof value === "string" && value !== "");
    throw new Error((reason as string | undefined) ?? `Server error ${status}`);
  }
  return answer as T;
}
