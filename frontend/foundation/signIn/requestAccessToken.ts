// The two requests that produce an access token (`api/auth`, `api/welcome`). They go
// out without a token, so not through postFetch.
import { apiAddress } from "../apiAddress";
import { errorText, refusalMessage } from "../postJson";

export type TokenOutcome = { ok: true; accessToken: string } | { ok: false; message: string };

export interface TokenRequest {
  clientApi: string | null;
  path: "api/auth" | "api/welcome";
  body: Record<string, string>;
  requestOs?: string;
  /** Shown when there is no usable answer at all ("Auth Error", "Form Error"). */
  fallback: string;
}

export async function requestAccessToken({
  clientApi,
  path,
  body,
  requestOs,
  fallback,
}: TokenRequest): Promise<TokenOutcome> {
  const unusable = (failure: unknown): TokenOutcome => {
    console.error(`${path} failed:`, failure);
    return { ok: false, message: fallback };
  };
  if (!clientApi) return unusable("no API address is configured for this environment");

  let response: Response;
  let answer: { error?: unknown; accessToken?: unknown } | null;
  try {
    response = await fetch(apiAddress(clientApi, path), {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Request-OS": requestOs ?? "" },
      body: JSON.stringify(body),
    });
    answer = await response.json();
  } catch (failure) {
    return unusable(failure);
  }
  if (!response.ok) return { ok: false, message: refusalMessage(answer, response) };
  if (answer?.error) {
    // A success status that still carries an error: its text when it has one; an error
    // that cannot be read makes the answer as unusable as no answer.
    const message = errorText(answer.error);
    return message ? { ok: false, message } : unusable(`the ${path} answer holds an unreadable error`);
  }
  // A success without a token would store nothing usable: it counts as no answer.
  if (typeof answer?.accessToken !== "string" || !answer.accessToken)
    return unusable(`the ${path} answer holds no access token`);
  return { ok: true, accessToken: answer.accessToken };
}
