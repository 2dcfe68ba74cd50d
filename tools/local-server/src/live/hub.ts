import type http from "node:http";
import { Server, type Socket } from "socket.io";
import type { SessionStore, SessionUser } from "../auth/sessions.ts";
import type { Catalog, JsonObject } from "../catalog.ts";
import { isAllowedOrigin } from "../http/cors.ts";
import { allowOrigin, guarded } from "../http/socketGuards.ts";
import type { LockEntry, LockStore } from "../locks.ts";
import { rightsFor } from "../rights.ts";

export const invalidTokenMessage = "Authentication error: Invalid token";
const serverErrorMessage = "Server error";

interface SocketData {
  user: SessionUser;
  tokenHash: string;
}

const sessionRoom = (tokenHash: string) => `session:${tokenHash}`;
// Users who may see an entity's records share one room per entity.
const entityRoom = (entity: string) => `entity:${entity}`;
const workspaceRoom = "workspace";
const userRoom = (userId: string) => `user:${userId}`;
// Windows whose users share a role see the same records, so they share one lock map.
const rolePrefix = "role:";
const roleRoom = (role: string) => `${rolePrefix}${role}`;

/** The workspace Socket.IO connection: who is listening, and the pushes that follow data changes. */
export class LiveHub {
  readonly io: Server;
  /** Connected sockets per user id, joined or not. */
  private readonly socketsPerUser = new Map<string, number>();
  /** Who each connected user id is, for counters that depend on the user. */
  private readonly connectedUsers = new Map<string, SessionUser>();
  /** Users whose last socket has gone: their locks are freed when the timer fires. */
  private readonly pendingReleases = new Map<string, NodeJS.Timeout>();
  private closing = false;

  constructor(
    httpServer: http.Server,
    sessions: SessionStore,
    private readonly catalog: Catalog,
    private readonly locks: LockStore,
    private readonly lockGraceMs: number,
  ) {
    this.io = new Server(httpServer, {
      path: "/socket.io/",
      transports: ["websocket"],
      serveClient: false,
      allowRequest: allowOrigin,
      cors: { origin: (origin, callback) => callback(null, isAllowedOrigin(origin)) },
    });
    this.io.use((socket, next) => {
      try {
        const token = (socket.handshake.auth as { token?: unknown } | undefined)?.token;
        const check = sessions.check(typeof token === "string" ? token : undefined);
        if ("refusal" in check) return next(new Error(invalidTokenMessage));
        (socket.data as SocketData) = { user: check.session.user, tokenHash: check.session.tokenHash };
        next();
      } catch (error) {
        console.error("workspace sign-in failed:", error);
        next(new Error(serverErrorMessage));
      }
    });
    this.io.on(
      "connection",
      guarded("workspace connection", (socket: Socket) => this.onConnection(socket)),
    );
  }

  private onConnection(socket: Socket): void {
    const { user, tokenHash } = socket.data as SocketData;
    void socket.join(sessionRoom(tokenHash));
    this.socketsPerUser.set(user.id, (this.socketsPerUser.get(user.id) ?? 0) + 1);
    this.connectedUsers.set(user.id, user);
    // Back within the grace period (the client reconnects by itself): the locks stay.
    clearTimeout(this.pendingReleases.get(user.id));
    this.pendingReleases.delete(user.id);
    socket.on(
      "disconnect",
      guarded("workspace disconnect", () => this.onDisconnect(user.id)),
    );
    socket.on(
      "join-user",
      guarded("workspace join-user", () => {
        const rights = rightsFor(this.catalog, user.role);
        void socket.join([
          workspaceRoom,
          userRoom(user.id),
          roleRoom(user.role),
          ...rights.visibleEntities.map(entityRoom),
        ]);
        // A client that just connected has no lock map yet; later changes replace it whole.
        socket.emit("emitAllUpdate", { updateName: "lockedDocs", updateDoc: this.lockMapFor(user.role) });
      }),
    );
  }

  private onDisconnect(userId: string): void {
    // Closing the server disconnects everyone; the database goes with it.
    if (this.closing) return;
    const left = (this.socketsPerUser.get(userId) ?? 1) - 1;
    if (left > 0) {
      this.socketsPerUser.set(userId, left);
      return;
    }
    this.socketsPerUser.delete(userId);
    this.connectedUsers.delete(userId);
    this.releaseAfterGrace(userId);
  }

  /**
   * Nobody could free a lock whose holder has gone, and it would keep others out; a holder
   * who is only reconnecting gets the grace period to come back first.
   */
  private releaseAfterGrace(userId: string): void {
    const release = () => {
      this.pendingReleases.delete(userId);
      if (this.locks.releaseUser(userId)) this.locksChanged();
    };
    if (this.lockGraceMs === 0) {
      release();
      return;
    }
    const timer = setTimeout(release, this.lockGraceMs);
    timer.unref();
    this.pendingReleases.set(userId, timer);
  }

  /**
   * A user took a lock. A lock lasts while its holder is connected: one taken with no live
   * connection (over HTTP alone) is freed after the grace period, as if the holder had just
   * left, unless a connection of theirs appears by then.
   */
  lockTaken(userId: string): void {
    if (this.closing || this.socketsPerUser.has(userId) || this.pendingReleases.has(userId)) return;
    this.releaseAfterGrace(userId);
  }

  /** The lock map a role is shown: the locks of the records it may see. */
  private lockMapFor(role: string): Record<string, LockEntry> {
    const rights = rightsFor(this.catalog, role);
    return this.locks.visibleTo((entity) => rights.canView(entity));
  }

  /**
   * A record was saved: its list row everywhere it is listed, its open boxes everywhere
   * but in the saving session (which has the saved record as its answer), and its flag.
   */
  documentSaved(
    entity: string,
    row: JsonObject,
    patch: JsonObject,
    documentId: string,
    options: { firstSave: boolean; editorSession: string },
  ): void {
    const seers = this.io.to(entityRoom(entity));
    seers.emit("emitWorkspaceRefresh", { entity, dataDoc: row, newDocument: options.firstSave });
    if (Object.keys(patch).length > 0) {
      seers
        .except(sessionRoom(options.editorSession))
        .emit("emitWorkspacePatch", { workspaceId: documentId, patch, dirty: false });
    }
    if ("document_flagged" in patch) {
      seers.emit("emitAllUpdate", {
        updateName: "flaggedDocs",
        updateDoc: { [documentId]: patch.document_flagged === true },
      });
    }
  }

  /**
   * A record joined the front of another's list: that record's list row everywhere, and its
   * open boxes everywhere take the row at the front of the list (the saver's too, who saved
   * the other record) and the rest of the change, none of which counts as an edit there.
   */
  listedInParent(
    entity: string,
    listRow: JsonObject,
    change: { documentId: string; listKey: string; row: JsonObject; patch: JsonObject },
  ): void {
    const { documentId, listKey, row, patch } = change;
    const seers = this.io.to(entityRoom(entity));
    seers.emit("emitWorkspaceRefresh", { entity, dataDoc: listRow, newDocument: false });
    seers.emit("emitWorkspacePrepend", {
      workspaceId: documentId,
      prependKey: listKey,
      prependValue: row,
      dirty: false,
    });
    const { [listKey]: _list, ...rest } = patch;
    if (Object.keys(rest).length > 0)
      seers.emit("emitWorkspacePatch", { workspaceId: documentId, patch: rest, dirty: false });
  }

  /**
   * A record's files changed: its open boxes everywhere, but not in the uploading session
   * when it has the list as its answer.
   */
  filesChanged(entity: string, documentId: string, fileDocs: JsonObject[], uploaderSession?: string): void {
    const room = this.io.to(entityRoom(entity));
    (uploaderSession === undefined ? room : room.except(sessionRoom(uploaderSession))).emit(
      "emitWorkspacePatch",
      { workspaceId: documentId, patch: { file_docs: fileDocs }, dirty: false },
    );
  }

  /** An instruction or counter for every window of one user. */
  userUpdate(userId: string, action: JsonObject): void {
    this.io.to(userRoom(userId)).emit("emitUserUpdate", { action });
  }

  /** A shared counter or map for everyone in the workspace. */
  allUpdate(updateName: string, updateDoc: JsonObject | number): void {
    this.io.to(workspaceRoom).emit("emitAllUpdate", { updateName, updateDoc });
  }

  /** The users with at least one open connection. */
  connected(): SessionUser[] {
    return [...this.connectedUsers.values()];
  }

  /** The lock maps, each joined window's cut down to the records its user may see. */
  locksChanged(): void {
    const roles = [...this.io.sockets.adapter.rooms.keys()].filter((room) => room.startsWith(rolePrefix));
    for (const room of roles) {
      const updateDoc = this.lockMapFor(room.slice(rolePrefix.length));
      this.io.to(room).emit("emitAllUpdate", { updateName: "lockedDocs", updateDoc });
    }
  }

  /** A session was logged out or expired: its windows are signed out and its locks freed. */
  sessionEnded(tokenHash: string): void {
    const session = this.io.in(sessionRoom(tokenHash));
    session.emit("emitUserUpdate", { action: { label: "goOffline" } });
    session.disconnectSockets(true);
    if (this.locks.releaseSession(tokenHash)) this.locksChanged();
  }

  close(): Promise<void> {
    this.closing = true;
    for (const timer of this.pendingReleases.values()) clearTimeout(timer);
    this.pendingReleases.clear();
    return new Promise((resolve) => {
      void this.io.close(() => resolve());
    });
  }
}
