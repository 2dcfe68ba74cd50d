import { accessTokenKey, clientApiKey, currentEnvironment } from "./environments";
import { readStored } from "./storage";
import { readToken } from "./tokenStore";

export interface Session {
  clientApi: string | null;
  accessToken: string | null;
  env: string;
  request_os?: string;
  [extra: string]: unknown;
}

/** The current environment's address and token as stored right now; never cached. */
export function readSession(extra: Record<string, unknown> = {}): Session {
  const env = currentEnvironment();
  return {
    ...extra,
    clientApi: readStored(clientApiKey(env)),
    accessToken: readToken(accessTokenKey(env)),
    env,
  };
}
