export interface StartServerOptions {
  /** Reuse this data folder (it is then left in place on stop); a fresh temporary one otherwise. */
  dataDir?: string;
  demoEmail?: string;
  demoPassword?: string;
  welcomeToken?: string;
  /** The support agent's sign-in; a random password by default. */
  agentName?: string;
  agentPassword?: string;
  /** The support server's port: a free one by default (a restart can ask for the same one again). */
  supportPort?: number;
  /** Serve this built front end under /app/. */
  appDir?: string;
  /** Keep the temporary data folder after stop. */
  keepData?: boolean;
  /** Copy the server's error output to this process's. */
  echo?: boolean;
  startTimeoutMs?: number;
  /** Further environment variables for the server, e.g. LOCAL_SERVER_SESSION_SWEEP_SECONDS. */
  env?: Record<string, string>;
}

export interface StartedServer {
  /** Address ending in "/", e.g. http://127.0.0.1:41234/ */
  baseUrl: string;
  /** The support server and its agent console, e.g. http://127.0.0.1:41235/ */
  supportUrl: string;
  agentName: string;
  agentPassword: string;
  dataDir: string;
  demoEmail: string;
  demoPassword: string;
  /** Set-password token of the seeded account that has no password yet. */
  welcomeToken: string;
  /** Everything the server printed so far. */
  output(): string;
  /** Stops the support server; the rest of the server keeps running. */
  stopSupport(): Promise<void>;
  /** Starts the stopped support server again on the same port. */
  startSupport(): Promise<void>;
  /** Sends SIGTERM and waits for the process to end; resolves with its exit code or signal. */
  stop(): Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
}

export function startServer(options?: StartServerOptions): Promise<StartedServer>;
