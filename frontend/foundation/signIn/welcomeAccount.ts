// Which account a set-password token invites (`api/welcomeAccount`). A welcome link can
// be started by any website, so the form names the account and the environment before
// it takes a password.
import { useEffect, useState } from "react";
import { apiAddress } from "../apiAddress";
import { refusalMessage } from "../postJson";

export type WelcomeAccount =
  | { state: "checking" }
  | { state: "known"; email: string; name: string }
  /** The server cannot say (it has no such endpoint): the form names the environment only. */
  | { state: "unnamed" }
  | { state: "refused"; message: string };

export async function fetchWelcomeAccount(clientApi: string | null, token: string): Promise<WelcomeAccount> {
  if (!clientApi) return { state: "refused", message: "Form Error" };
  let response: Response;
  let answer: unknown;
  try {
    response = await fetch(apiAddress(clientApi, "api/welcomeAccount"), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ token }),
    });
    if (response.status === 404) return { state: "unnamed" };
    answer = await response.json();
  } catch (failure) {
    console.error("api/welcomeAccount failed:", failure);
    return { state: "refused", message: "Form Error" };
  }
  if (!response.ok) return { state: "refused", message: refusalMessage(answer, response) };
  const { email, name } = (answer ?? {}) as { email?: unknown; name?: unknown };
  if (typeof email !== "string" || email === "") return { state: "refused", message: "Form Error" };
  return { state: "known", email, name: typeof name === "string" ? name : "" };
}

/** The invited account for `token` in the environment at `clientApi`; checked again when either changes. */
export function useWelcomeAccount(clientApi: string | null, token: string | null): WelcomeAccount {
  const [account, setAccount] = useState<WelcomeAccount>({ state: "checking" });
  useEffect(() => {
    if (!token) return;
    let current = true;
    setAccount({ state: "checking" });
    void fetchWelcomeAccount(clientApi, token).then((found) => {
      if (current) setAccount(found);
    });
    return () => {
      current = false;
    };
  }, [clientApi, token]);
  return account;
}
