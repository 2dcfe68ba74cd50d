import fs from "node:fs";
import http from "node:http";
import type { AddressInfo } from "node:net";
import express from "express";
import { startAdministration } from "./admin/administration.ts";
import { SessionStore } from "./auth/sessions.ts";
import { SignInThrottle } from "./auth/signInThrottle.ts";
import { loadCatalog } from "./catalog.ts";
import { openDatabase } from "./database.ts";
import { DocumentAccess } from "./documents/access.ts";
import { SnapshotReader } from "./documents/snapshots.ts";
import { DocumentStore } from "./documents/store.ts";
import { FileStore } from "./files/fileStore.ts";
import { Api, errorHandler } from "./http/api.ts";
import { cors } from "./http/cors.ts";
import { notFound } from "./http/errors.ts";
import { UserLists } from "./lists/userLists.ts";
import { LiveHub } from "./live/hub.ts";
import { startSessionSweep } from "./live/sessionSweep.ts";
import { LockStore } from "./locks.ts";
import { LookupService } from "./lookups/service.ts";
import { registerAttachmentRoutes } from "./routes/attachments.ts";
import { registerAuthRoutes } from "./routes/auth.ts";
import { registerDocumentRoutes } from "./routes/documents.ts";
import { registerLocationRoutes } from "./routes/locations.ts";
import { registerPanelRoutes } from "./routes/panels.ts";
import { registerReportRoutes } from "./routes/reports.ts";
import { registerUserListRoutes } from "./routes/userLists.ts";
import { registerWorkspaceRoutes } from "./routes/workspace.ts";
import { registerZoneRoutes } from "./routes/zones.ts";
import { SearchService } from "./search/service.ts";
import { applyDemoCredentials, seedDatabase } from "./seed/seed.ts";
import type { Services } from "./services.ts";
import type { Settings } from "./settings.ts";
import { type RunningSupportServer, startSupportServer } from "./support/supportServer.ts";
import { updateFiles } from "./updates/updateFiles.ts";

export interface RunningServer {
  port: number;
  supportPort: number;
  /** Where the support agent's password comes from (never the password). */
  supportAgent: { name: string; source: string };
  seeded: boolean;
  /**
   * Stops the support server when it runs and starts it again, on the same port, when it
   * is stopped: a support server restart as its clients meet it. Resolves with whether it
   * runs now.
   */
  toggleSupport(): Promise<boolean>;
  close(): Promise<void>;
}

export async function startServer(settings: Settings): Promise<RunningServer> {
  const catalog = loadCatalog();
  const { db, isNew } = openDatabase(settings.dataDir);
  if (isNew) await seedDatabase(db, catalog, settings);
  else await applyDemoCredentials(db, settings);
  const sessions = new SessionStore(db);

  const app = express();
  app.disable("x-powered-by");
  const httpServer = http.createServer(app);
  const documents = new DocumentStore(db, catalog);
  // Statistics for list indexes that are new or for tables that grew a lot since the last analysis.
  db.pragma("optimize = 0x10002");
  const locks = new LockStore(db);
  const signIns = new SignInThrottle(settings.signIn);
  const services: Services = {
    api: new Api(sessions, catalog, settings.bodyDepthLimit),
    db,
    catalog,
    sessions,
    signIns,
    documents,
    access: new DocumentAccess(documents, catalog),
    snapshots: new SnapshotReader(db, documents),
    files: new FileStore(db, settings.dataDir),
    lookups: new LookupService(db, catalog, documents),
    search: new SearchService(db),
    locks,
    live: new LiveHub(httpServer, sessions, catalog, locks, settings.lockGraceMs),
    lists: new UserLists(db),
  };
  const stopSessionSweep = startSessionSweep(sessions, services.live, settings.sessionSweepMs);
  registerAuthRoutes(services);
  registerWorkspaceRoutes(services);
  registerDocumentRoutes(services);
  registerUserListRoutes(services);
  registerZoneRoutes(services);
  registerReportRoutes(services);
  registerLocationRoutes(services);
  registerAttachmentRoutes(services, settings);
  registerPanelRoutes(services);
  const administration = startAdministration(services, settings.dataDir, settings.admin);

  app.use(cors);
  app.use(services.api.router());
  app.use(updateFiles(settings.dataDir));
  // The built front end, for browser development and tests; the desktop app ships its own copy.
  if (fs.existsSync(settings.appDir)) app.use("/app", express.static(settings.appDir));
  app.use((request) => {
    throw notFound(`Unknown endpoint: ${request.method} ${request.path}`);
  });
  app.use(errorHandler);

  await new Promise<void>((resolve, reject) => {
    httpServer.once("error", reject);
    httpServer.listen(settings.port, "127.0.0.1", () => resolve());
  });

  const supportContext = { dataDir: settings.dataDir, db, sessions, signIns };
  const firstSupport = await startSupportServer(settings.support, supportContext);
  const supportSettings = { ...settings.support, port: firstSupport.port };
  let support: RunningSupportServer | undefined = firstSupport;
  // Toggles run one after the other, and closing waits for the last one.
  let supportChange: Promise<unknown> = Promise.resolve();

  let closing: Promise<void> | undefined;
  return {
    port: (httpServer.address() as AddressInfo).port,
    supportPort: firstSupport.port,
    supportAgent: { name: firstSupport.credentials.name, source: firstSupport.credentials.source },
    seeded: isNew,
    toggleSupport() {
      const toggled = supportChange.then(async () => {
        if (support) {
          await support.close();
          support = undefined;
        } else {
          support = await startSupportServer(supportSettings, supportContext);
        }
        return support !== undefined;
      });
      supportChange = toggled.catch(() => {});
      return toggled;
    },
    close() {
      closing ??= (async () => {
        stopSessionSweep();
        await supportChange;
        await support?.close();
        const closed = services.live.close();
        httpServer.closeAllConnections();
        await closed;
        await administration.close();
        db.close();
      })();
      return closing;
    },
  };
}
