import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  connectSocket,
  joinWorkspace,
  otherSalesEmail,
  salesEmail,
  signIn,
  startServer,
  warehouseEmail,
  type Body,
  type StartedServer,
  type UserClient,
} from './client.ts';

let server: StartedServer;
let admin: UserClient;
let sales: UserClient;
const sockets: { socket: { disconnect(): void } }[] = [];

before(async () => {
  server = await startServer();
  admin = await signIn(server);
  sales = await signIn(server, salesEmail);
});
after(async () => {
  for (const { socket } of sockets) socket.disconnect();
  await server.stop();
});

async function join(user: UserClient) {
  const live = await joinWorkspace(server, user.token);
  sockets.push(live);
  return live;
}

async function firstOrder(user: UserClient): Promise<Body> {
  const { results } = await user.ok('api/getLookup', { lookup: { lookup_entity: 'order' } });
  return user.ok('api/crudFetch', { document_id: results.hits[0]._id, entity: 'order' });
}

describe('connection', () => {
  for (const token of ['made-up-token', '']) {
    test(`the token ${JSON.stringify(token)} is refused with the exact error text`, async () => {
      const socket = connectSocket(server, token);
      const error = await new Promise<Error>((resolve) => socket.once('connect_error', resolve));
      assert.equal(error.message, 'Authentication error: Invalid token');
      assert.equal(socket.active, false);
      socket.disconnect();
    });
  }

  test('join-user answers the current lock map', async () => {
    const live = await joinWorkspace(server, admin.token);
    sockets.push(live);
    assert.equal(live.socket.connected, true);
  });

  test('logout ends the sockets of that session', async () => {
    const user = await signIn(server, otherSalesEmail);
    const live = await join(user);
    const disconnected = new Promise<string>((resolve) => live.socket.once('disconnect', resolve));
    await user.ok('api/logout');
    assert.equal(await disconnected, 'io server disconnect');
  });
});

describe('locks', () => {
  test('lock and unlock push lockedDocs to every connected client', async () => {
    const watcher = await join(sales);
    const order = await firstOrder(admin);
    const { currentUserId } = await admin.ok('api/userConfig');

    await admin.ok('api/toggleLock', { document_id: order._id });
    const locked = await watcher.next('emitAllUpdate', (p) => p.updateName === 'lockedDocs' && order._id in p.updateDoc);
    assert.deepEqual(locked.updateDoc[order._id], { user_id: currentUserId, user_full_name: 'Avery Quinn' });

    const refused = await sales.call('api/toggleLock', { document_id: order._id });
    assert.deepEqual(refused, { status: 409, body: { error: 'Locked by Avery Quinn' } });
    const edit = await sales.call('api/crudEdit', { document: { ...order, order_notes: 'x' } });
    assert.deepEqual(edit, { status: 409, body: { error: 'Locked by Avery Quinn' } });

    await admin.ok('api/toggleLock', { document_id: order._id });
    const unlocked = await watcher.next('emitAllUpdate', (p) => p.updateName === 'lockedDocs' && !(order._id in p.updateDoc));
    assert.deepEqual(unlocked.updateDoc, {});
  });

  test('closeLock frees only the caller\'s own lock', async () => {
    const watcher = await join(admin);
    const order = await firstOrder(admin);
    await admin.ok('api/toggleLock', { document_id: order._id });
    await watcher.next('emitAllUpdate', (p) => order._id in p.updateDoc);

    await sales.ok('api/closeLock', { document_id: order._id });
    await admin.ok('api/closeLock', { document_id: order._id });
    const freed = await watcher.next('emitAllUpdate', (p) => p.updateName === 'lockedDocs');
    assert.deepEqual(freed.updateDoc, {}, 'the first lockedDocs after the lock is the release by its holder');
  });
});

describe('record changes', () => {
  test('an edit refreshes the row for everyone and patches other users\' open records', async () => {
    const editor = await join(admin);
    const other = await join(sales);
    const warehouse = await join(await signIn(server, warehouseEmail));
    const order = await firstOrder(admin);

    await admin.ok('api/crudEdit', { document: { ...order, order_status: 'picking', order_notes: 'Moved to picking' } });

    for (const live of [editor, other, warehouse]) {
      const refresh = await live.next('emitWorkspaceRefresh', (p) => p.dataDoc._id === order._id);
      assert.equal(refresh.entity, 'order');
      assert.equal(refresh.newDocument, false);
      assert.equal(refresh.dataDoc.order_status, 'picking');
    }
    const patch = await other.next('emitWorkspacePatch', (p) => p.workspaceId === order._id);
    assert.equal(patch.dirty, false);
    assert.equal(patch.patch.order_notes, 'Moved to picking');
    assert.equal(patch.patch.document_revision, order.document_revision + 1);
    assert.equal(patch.patch.order_lines, undefined, 'only changed fields are sent');
    await warehouse.next('emitWorkspacePatch', (p) => p.workspaceId === order._id);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(!editor.names().includes('emitWorkspacePatch'), 'the editor has the saved record already');
  });

  test('a first save announces a new row; users who cannot see the entity hear nothing', async () => {
    const other = await join(sales);
    const warehouse = await join(await signIn(server, warehouseEmail));
    const { document_id } = await admin.ok('api/crudFetchId', { entity: 'contact', document: { contact_first_name: 'Nia' } });
    const fresh = await admin.ok('api/crudFetch', { document_id, entity: 'contact' });
    await admin.ok('api/crudEdit', { document: { ...fresh, contact_last_name: 'Okafor' } });

    const refresh = await other.next('emitWorkspaceRefresh', (p) => p.dataDoc._id === document_id);
    assert.equal(refresh.newDocument, true);
    assert.equal(refresh.dataDoc.document_title, 'Nia Okafor');
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(!warehouse.events.some((e) => e.payload?.entity === 'contact'), 'warehouse may not see contacts');
  });
});
