import type { SessionStore } from "./auth/sessions.ts";
import type { SignInThrottle } from "./auth/signInThrottle.ts";
import type { Catalog } from "./catalog.ts";
import type { Db } from "./database.ts";
import type { DocumentAccess } from "./documents/access.ts";
import type { SnapshotReader } from "./documents/snapshots.ts";
import type { DocumentStore } from "./documents/store.ts";
import type { FileStore } from "./files/fileStore.ts";
import type { Api } from "./http/api.ts";
import type { UserLists } from "./lists/userLists.ts";
import type { LiveHub } from "./live/hub.ts";
import type { LockStore } from "./locks.ts";
import type { LookupService } from "./lookups/service.ts";
import type { SearchService } from "./search/service.ts";

/** Everything an endpoint module needs, built once by the server. */
export interface Services {
  api: Api;
  db: Db;
  catalog: Catalog;
  sessions: SessionStore;
  /** Failed sign-ins per address and account, for both sign-ins (the support agent's too). */
  signIns: SignInThrottle;
  documents: DocumentStore;
  access: DocumentAccess;
  snapshots: SnapshotReader;
  files: FileStore;
  lookups: LookupService;
  search: SearchService;
  locks: LockStore;
  live: LiveHub;
  lists: UserLists;
}
