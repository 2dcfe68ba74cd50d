import { readStored } from "./storage";

/** The server environments, in their cycling order; `main` is the default. */
export const ENVIRONMENTS = ["main", "demo", "local"] as const;
export const DEFAULT_ENVIRONMENT = "main";

/** The colour that marks every environment other than `main`. */
export const ENVIRONMENT_HIGHLIGHT = "#fed7aa";

export const SYSTEM_ENV_KEY = "systemEnv";
export const clientApiKey = (env: string) => `${env}ClientApi`;
export const accessTokenKey = (env: string) => `${env}AccessToken`;

/** `systemEnv`, or `main` when it is unset or empty. */
export function currentEnvironment(): string {
  return readStored(SYSTEM_ENV_KEY) || DEFAULT_ENVIRONMENT;
}

/** The next name in the cycle main → demo → local → main. */
export function nextEnvironment(env: string): string {
  const index = ENVIRONMENTS.indexOf(env as (typeof ENVIRONMENTS)[number]);
  return ENVIRONMENTS[(index + 1) % ENVIRONMENTS.length] as string;
}

export const isHighlightedEnvironment = (env: string) => env !== DEFAULT_ENVIRONMENT;
