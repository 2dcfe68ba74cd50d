import http from "node:http";
import type { AddressInfo } from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import express from "express";
import type { SessionStore } from "../auth/sessions.ts";
import type { SignInThrottle } from "../auth/signInThrottle.ts";
import type { Db } from "../database.ts";
import type { SupportSettings } from "../settings.ts";
import { type AgentCredentials, agentCredentials } from "./agentCredentials.ts";
import { SupportHub } from "./supportHub.ts";

const consoleDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../console");

export interface RunningSupportServer {
  port: number;
  credentials: AgentCredentials;
  close(): Promise<void>;
}

/** What the support server shares with the operations server. */
export interface SupportContext {
  dataDir: string;
  db: Db;
  /** Clients prove their signed-in user with an access token of the operations server. */
  sessions: SessionStore;
  signIns: SignInThrottle;
}

/** The support endpoint on a port of its own, with the agent console as its web page. */
export async function startSupportServer(
  settings: SupportSettings,
  { dataDir, db, sessions, signIns }: SupportContext,
): Promise<RunningSupportServer> {
  const credentials = agentCredentials(settings, dataDir);
  const app = express();
  app.disable("x-powered-by");
  app.use(express.static(consoleDir));
  const httpServer = http.createServer(app);
  const hub = new SupportHub(httpServer, db, settings, credentials, sessions, signIns);
  await new Promise<void>((resolve, reject) => {
    httpServer.once("error", reject);
    httpServer.listen(settings.port, "127.0.0.1", () => resolve());
  });
  return {
    port: (httpServer.address() as AddressInfo).port,
    credentials,
    close() {
      const closed = hub.close();
      httpServer.closeAllConnections();
      return closed;
    },
  };
}
