import type http from 'node:http';
import { Server, type Socket } from 'socket.io';
import type { SessionStore, SessionUser } from '../auth/sessions.ts';
import type { Catalog, JsonObject } from '../catalog.ts';
import { isAllowedOrigin } from '../http/cors.ts';
import type { LockStore } from '../locks.ts';
import { rightsFor } from '../rights.ts';

export const invalidTokenMessage = 'Authentication error: Invalid token';

interface SocketData {
  user: SessionUser;
  tokenHash: string;
}

const userRoom = (userId: string) => `user:${userId}`;
const sessionRoom = (tokenHash: string) => `session:${tokenHash}`;
// Users who may see an entity's records share one room per entity.
const entityRoom = (entity: string) => `entity:${entity}`;
const workspaceRoom = 'workspace';

/** The workspace Socket.IO connection: who is listening, and the pushes that follow data changes. */
export class LiveHub {
  readonly io: Server;

  constructor(
    httpServer: http.Server,
    sessions: SessionStore,
    private readonly catalog: Catalog,
    private readonly locks: LockStore,
  ) {
    this.io = new Server(httpServer, {
      path: '/socket.io/',
      transports: ['websocket'],
      serveClient: false,
      cors: { origin: (origin, callback) => callback(null, isAllowedOrigin(origin)) },
    });
    this.io.use((socket, next) => {
      const token = (socket.handshake.auth as { token?: unknown } | undefined)?.token;
      const check = sessions.check(typeof token === 'string' ? token : undefined);
      if ('refusal' in check) return next(new Error(invalidTokenMessage));
      (socket.data as SocketData) = { user: check.session.user, tokenHash: check.session.tokenHash };
      next();
    });
    this.io.on('connection', (socket) => this.onConnection(socket));
  }

  private onConnection(socket: Socket): void {
    const { user, tokenHash } = socket.data as SocketData;
    void socket.join(sessionRoom(tokenHash));
    socket.on('join-user', () => {
      const rights = rightsFor(this.catalog, user.role);
      void socket.join([userRoom(user.id), workspaceRoom, ...rights.visibleEntities.map(entityRoom)]);
      // A client that just connected has no lock map yet; later changes replace it whole.
      socket.emit('emitAllUpdate', { updateName: 'lockedDocs', updateDoc: this.locks.all() });
    });
  }

  /** A record was saved: its list row everywhere it is listed, and its open boxes of other users. */
  documentSaved(entity: string, row: JsonObject, patch: JsonObject, documentId: string, options: { firstSave: boolean; editorId: string }): void {
    this.io.to(entityRoom(entity)).emit('emitWorkspaceRefresh', { entity, dataDoc: row, newDocument: options.firstSave });
    if (Object.keys(patch).length > 0) {
      this.io
        .to(entityRoom(entity))
        .except(userRoom(options.editorId))
        .emit('emitWorkspacePatch', { workspaceId: documentId, patch, dirty: false });
    }
  }

  locksChanged(): void {
    this.io.to(workspaceRoom).emit('emitAllUpdate', { updateName: 'lockedDocs', updateDoc: this.locks.all() });
  }

  sessionClosed(tokenHash: string): void {
    this.io.in(sessionRoom(tokenHash)).disconnectSockets(true);
  }

  close(): Promise<void> {
    return new Promise((resolve) => {
      void this.io.close(() => resolve());
    });
  }
}
