import { accessTokenKey } from "./environments";
import { reloadPage } from "./reloadPage";
import { removeToken, tokenWritesSettled } from "./tokenStore";

/** Reloads the whole front end once the token store has every change. */
export async function reloadFrontEnd(): Promise<void> {
  await tokenWritesSettled();
  reloadPage();
}

/** Ends the session of `env` (only that one) and starts the front end afresh, signed out. */
export function endSession(env: string): void {
  removeToken(accessTokenKey(env));
  void reloadFrontEnd();
}
