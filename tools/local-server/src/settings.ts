import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { type AdminSettings, readAdminSettings } from "./admin/adminSettings.ts";
import { parseCount, parseMegabytes, parseSeconds } from "./settingValues.ts";

export interface Settings {
  port: number;
  dataDir: string;
  demoEmail: string;
  demoPassword: string;
  welcomeToken: string;
  appDir: string;
  /** How often expired sessions are swept out (their windows signed out, their locks freed). */
  sessionSweepMs: number;
  /** How long a user's locks outlive their last live connection, so a brief network drop keeps them. */
  lockGraceMs: number;
  /** The largest file `api/addFile` takes. */
  uploadLimitBytes: number;
  /** How deeply a JSON request body may nest its objects and lists. */
  bodyDepthLimit: number;
  /** Waits and lock-outs after failed sign-ins, for `api/auth` and the support agent alike. */
  signIn: SignInLimits;
  support: SupportSettings;
  admin: AdminSettings;
}

export interface SignInLimits {
  /** Failed sign-ins in a row, per address and per account, that cost no wait. */
  freeFailures: number;
  /** The wait after the first failure beyond the free ones; it doubles with each further failure. */
  delayMs: number;
  /** Failed sign-ins in a row after which the address or account is locked out. */
  lockoutFailures: number;
  /** How long a lock-out lasts; a run of failures is forgotten this long after its last one. */
  lockoutMs: number;
}

export interface SupportSettings {
  /** Port of the support server (Socket.IO signalling and the agent console). */
  port: number;
  agentName: string;
  /** The agent's password; undefined: the one kept in the data folder (made on first start). */
  agentPassword: string | undefined;
  /** How long the agent's browser may go without a decoded frame once the answer is out. */
  firstFrameTimeoutMs: number;
  /** STUN/TURN servers handed to both sides of a session. */
  iceServers: unknown[];
  /** How many requests may wait for an agent at once. */
  queueLimit: number;
}

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");

// Demo credentials are settings so that a deployment, a test or a developer can
// choose them; these defaults are documented in the README and printed at start.
export const defaultDemoEmail = "admin@quorvel.local";
export const defaultDemoPassword = "quorvel-demo";
export const defaultWelcomeToken = "welcome-quorvel-demo";

function defaultDataDir(env: NodeJS.ProcessEnv): string {
  const base = env.XDG_DATA_HOME || path.join(os.homedir(), ".local", "share");
  return path.join(base, "quorvel-local-server");
}

function parsePort(name: string, text: string | undefined, fallback: number): number {
  if (text === undefined || text === "") return fallback;
  const port = Number(text);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`${name} must be an integer between 0 and 65535, got "${text}"`);
  }
  return port;
}

function parseIceServers(text: string | undefined): unknown[] {
  if (text === undefined || text === "") return [];
  let servers: unknown;
  try {
    servers = JSON.parse(text);
  } catch {
    servers = undefined;
  }
  if (!Array.isArray(servers)) {
    throw new Error(
      "LOCAL_SERVER_SUPPORT_ICE_SERVERS must be a JSON array of ICE servers ({urls, username, credential})",
    );
  }
  return servers;
}

export function readSettings(env: NodeJS.ProcessEnv = process.env): Settings {
  const dataDir = path.resolve(env.LOCAL_SERVER_DATA || defaultDataDir(env));
  return {
    port: parsePort("LOCAL_SERVER_PORT", env.LOCAL_SERVER_PORT, 7300),
    dataDir,
    demoEmail: env.LOCAL_SERVER_DEMO_EMAIL || defaultDemoEmail,
    demoPassword: env.LOCAL_SERVER_DEMO_PASSWORD || defaultDemoPassword,
    welcomeToken: env.LOCAL_SERVER_DEMO_WELCOME_TOKEN || defaultWelcomeToken,
    appDir: path.resolve(env.LOCAL_SERVER_APP_DIR || path.join(repoRoot, "build", "frontend-dist")),
    // A sweep needs a real interval: at least 10 ms, however small the setting.
    sessionSweepMs: Math.max(
      parseSeconds("LOCAL_SERVER_SESSION_SWEEP_SECONDS", env.LOCAL_SERVER_SESSION_SWEEP_SECONDS, {
        fallbackMs: 60_000,
        zeroAllowed: false,
      }),
      10,
    ),
    lockGraceMs: parseSeconds("LOCAL_SERVER_LOCK_GRACE_SECONDS", env.LOCAL_SERVER_LOCK_GRACE_SECONDS, {
      fallbackMs: 30_000,
      zeroAllowed: true,
    }),
    uploadLimitBytes: parseMegabytes("LOCAL_SERVER_UPLOAD_LIMIT_MB", env.LOCAL_SERVER_UPLOAD_LIMIT_MB, 64),
    bodyDepthLimit: parseCount("LOCAL_SERVER_BODY_DEPTH_LIMIT", env.LOCAL_SERVER_BODY_DEPTH_LIMIT, 64),
    signIn: {
      freeFailures: parseCount(
        "LOCAL_SERVER_SIGN_IN_FREE_FAILURES",
        env.LOCAL_SERVER_SIGN_IN_FREE_FAILURES,
        5,
        0,
      ),
      delayMs: parseSeconds("LOCAL_SERVER_SIGN_IN_DELAY_SECONDS", env.LOCAL_SERVER_SIGN_IN_DELAY_SECONDS, {
        fallbackMs: 1000,
        zeroAllowed: false,
      }),
      lockoutFailures: parseCount(
        "LOCAL_SERVER_SIGN_IN_LOCKOUT_FAILURES",
        env.LOCAL_SERVER_SIGN_IN_LOCKOUT_FAILURES,
        10,
      ),
      lockoutMs: parseSeconds(
        "LOCAL_SERVER_SIGN_IN_LOCKOUT_SECONDS",
        env.LOCAL_SERVER_SIGN_IN_LOCKOUT_SECONDS,
        {
          fallbackMs: 15 * 60_000,
          zeroAllowed: false,
        },
      ),
    },
    support: {
      port: parsePort("LOCAL_SERVER_SUPPORT_PORT", env.LOCAL_SERVER_SUPPORT_PORT, 7301),
      agentName: env.LOCAL_SERVER_SUPPORT_AGENT_NAME || "agent",
      agentPassword: env.LOCAL_SERVER_SUPPORT_AGENT_PASSWORD || undefined,
      firstFrameTimeoutMs: parseSeconds(
        "LOCAL_SERVER_SUPPORT_FIRST_FRAME_SECONDS",
        env.LOCAL_SERVER_SUPPORT_FIRST_FRAME_SECONDS,
        { fallbackMs: 10_000, zeroAllowed: false },
      ),
      iceServers: parseIceServers(env.LOCAL_SERVER_SUPPORT_ICE_SERVERS),
      queueLimit: parseCount("LOCAL_SERVER_SUPPORT_QUEUE_LIMIT", env.LOCAL_SERVER_SUPPORT_QUEUE_LIMIT, 50),
    },
    admin: readAdminSettings(env, dataDir),
  };
}
