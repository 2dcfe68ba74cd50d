import assert from "node:assert/strict";
import crypto from "node:crypto";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import Database from "better-sqlite3";
import {
  type Body,
  connectSocket,
  joinWorkspace,
  otherSalesEmail,
  type StartedServer,
  salesEmail,
  signIn,
  startServer,
  type UserClient,
  warehouseEmail,
} from "./client.ts";

let server: StartedServer;
let admin: UserClient;
let sales: UserClient;
const sockets: { socket: { disconnect(): void } }[] = [];

// Locks outlive their holder's last connection by this much (the default is 30 s).
const lockGraceMs = 400;

before(async () => {
  server = await startServer({ env: { LOCAL_SERVER_LOCK_GRACE_SECONDS: String(lockGraceMs / 1000) } });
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
  const { results } = await user.ok("api/getLookup", { lookup: { lookup_entity: "order" } });
  return user.ok("api/crudFetch", { document_id: results.hits[0]._id, entity: "order" });
}

describe("connection", () => {
  for (const token of ["made-up-token", ""]) {
    test(`the token ${JSON.stringify(token)} is refused with the exact error text`, async () => {
      const socket = connectSocket(server, token);
      const error = await new Promise<Error>((resolve) => socket.once("connect_error", resolve));
      assert.equal(error.message, "Authentication error: Invalid token");
      assert.equal(socket.active, false);
      socket.disconnect();
    });
  }

  test("join-user answers the current lock map", async () => {
    const live = await joinWorkspace(server, admin.token);
    sockets.push(live);
    assert.equal(live.socket.connected, true);
  });

  test("logout signs out and ends the sockets of that session only", async () => {
    const user = await signIn(server, otherSalesEmail);
    const otherSession = await join(await signIn(server, otherSalesEmail));
    const live = await join(user);
    const disconnected = new Promise<string>((resolve) => live.socket.once("disconnect", resolve));
    await user.ok("api/logout");
    assert.deepEqual(await live.next("emitUserUpdate"), { action: { label: "goOffline" } });
    assert.equal(await disconnected, "io server disconnect");
    assert.equal(otherSession.socket.connected, true);
    assert.ok(!otherSession.names().includes("emitUserUpdate"));
    otherSession.socket.disconnect();
  });
});

describe("locks", () => {
  test("lock and unlock push lockedDocs to every connected client", async () => {
    const watcher = await join(sales);
    const order = await firstOrder(admin);
    const { currentUserId } = await admin.ok("api/userConfig");

    await admin.ok("api/toggleLock", { document_id: order._id });
    const locked = await watcher.next(
      "emitAllUpdate",
      (p) => p.updateName === "lockedDocs" && order._id in p.updateDoc,
    );
    assert.deepEqual(locked.updateDoc[order._id], { user_id: currentUserId, user_full_name: "Avery Quinn" });

    const refused = await sales.call("api/toggleLock", { document_id: order._id });
    assert.deepEqual(refused, { status: 409, body: { error: "Locked by Avery Quinn" } });
    const edit = await sales.call("api/crudEdit", { document: { ...order, order_notes: "x" } });
    assert.deepEqual(edit, { status: 409, body: { error: "Locked by Avery Quinn" } });

    await admin.ok("api/toggleLock", { document_id: order._id });
    const unlocked = await watcher.next(
      "emitAllUpdate",
      (p) => p.updateName === "lockedDocs" && !(order._id in p.updateDoc),
    );
    assert.deepEqual(unlocked.updateDoc, {});
  });

  test("lockedDocs carry only the records the receiver may see", async () => {
    const holder = await join(admin);
    const watcher = await join(sales);
    const { results } = await admin.ok("api/getLookup", { lookup: { lookup_entity: "contact" } });
    const contactId = results.hits[0]._id as string;
    const orderId = (await firstOrder(admin))._id as string;
    await admin.ok("api/toggleLock", { document_id: contactId });
    await admin.ok("api/toggleLock", { document_id: orderId });
    await watcher.next("emitAllUpdate", (p) => p.updateName === "lockedDocs" && contactId in p.updateDoc);

    // Warehouse staff may see orders but not contacts: on joining and with every change.
    const warehouseUser = await signIn(server, warehouseEmail);
    const warehouse = await join(warehouseUser);
    assert.deepEqual(Object.keys(warehouse.lockedDocs), [orderId]);
    await admin.ok("api/toggleLock", { document_id: orderId });
    const change = await warehouse.next("emitAllUpdate", (p) => p.updateName === "lockedDocs");
    assert.deepEqual(change.updateDoc, {});
    await admin.ok("api/toggleLock", { document_id: contactId });
    await holder.next("emitAllUpdate", (p) => p.updateName === "lockedDocs" && !(contactId in p.updateDoc));
    warehouse.socket.disconnect();
  });

  test("closeLock frees only the caller's own lock", async () => {
    const watcher = await join(admin);
    const order = await firstOrder(admin);
    await admin.ok("api/toggleLock", { document_id: order._id });
    await watcher.next("emitAllUpdate", (p) => order._id in p.updateDoc);

    await sales.ok("api/closeLock", { document_id: order._id });
    await admin.ok("api/closeLock", { document_id: order._id });
    const freed = await watcher.next("emitAllUpdate", (p) => p.updateName === "lockedDocs");
    assert.deepEqual(freed.updateDoc, {}, "the first lockedDocs after the lock is the release by its holder");
  });
});

describe("locks whose holder has gone", () => {
  const lockedBy = (id: string) => (p: Body) => p.updateName === "lockedDocs" && id in p.updateDoc;
  const freed = (id: string) => (p: Body) => p.updateName === "lockedDocs" && !(id in p.updateDoc);

  async function orderAt(index: number): Promise<string> {
    const { results } = await admin.ok("api/getLookup", { lookup: { lookup_entity: "order" } });
    return results.hits[index]._id as string;
  }

  test("are freed once the holder's last socket has been gone for the grace period, not before", async () => {
    const watcher = await join(admin);
    const holder = await signIn(server, otherSalesEmail);
    const first = await join(holder);
    const second = await join(await signIn(server, otherSalesEmail));
    const id = await orderAt(3);
    await holder.ok("api/toggleLock", { document_id: id });
    await watcher.next("emitAllUpdate", lockedBy(id));

    first.socket.disconnect();
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.ok(
      !watcher.events.some((e) => freed(id)(e.payload)),
      "another socket of the holder is still there",
    );
    assert.equal((await admin.call("api/toggleLock", { document_id: id })).status, 409);

    second.socket.disconnect();
    const gone = Date.now();
    await watcher.next("emitAllUpdate", freed(id));
    assert.ok(Date.now() - gone >= lockGraceMs - 50, "freed only after the grace period");
    await admin.ok("api/toggleLock", { document_id: id });
    await admin.ok("api/toggleLock", { document_id: id });
  });

  test("taken without any live connection are freed after the grace period too", async () => {
    const watcher = await join(admin);
    // Signed in over HTTP only, never connected.
    const holder = await signIn(server, warehouseEmail);
    const { results } = await admin.ok("api/getLookup", { lookup: { lookup_entity: "item" } });
    const id = results.hits[0]._id as string;
    const asked = Date.now();
    await holder.ok("api/toggleLock", { document_id: id });
    await watcher.next("emitAllUpdate", lockedBy(id));
    await watcher.next("emitAllUpdate", freed(id));
    assert.ok(Date.now() - asked >= lockGraceMs - 10, "freed only after the grace period");
    await admin.ok("api/toggleLock", { document_id: id });
    await admin.ok("api/toggleLock", { document_id: id });
  });

  test("stay when the holder reconnects within the grace period", async () => {
    const watcher = await join(admin);
    const holder = await signIn(server, otherSalesEmail);
    const id = await orderAt(6);
    const live = await join(holder);
    await holder.ok("api/toggleLock", { document_id: id });
    await watcher.next("emitAllUpdate", lockedBy(id));

    live.socket.disconnect();
    await join(holder);
    await new Promise((resolve) => setTimeout(resolve, lockGraceMs * 2));
    assert.ok(!watcher.events.some((e) => freed(id)(e.payload)), "the lock was never freed");
    assert.equal((await admin.call("api/toggleLock", { document_id: id })).status, 409);
    await holder.ok("api/toggleLock", { document_id: id });
  });

  test("taken in a session are freed when it logs out; those of the user's other sessions stay", async () => {
    const watcher = await join(admin);
    const leaving = await signIn(server, otherSalesEmail);
    const staying = await signIn(server, otherSalesEmail);
    const stayingLive = await join(staying);
    const [leftId, keptId] = [await orderAt(4), await orderAt(5)];
    await leaving.ok("api/toggleLock", { document_id: leftId });
    await staying.ok("api/toggleLock", { document_id: keptId });
    await watcher.next("emitAllUpdate", (p) => lockedBy(leftId)(p) && lockedBy(keptId)(p));

    await leaving.ok("api/logout");
    const after = await watcher.next("emitAllUpdate", freed(leftId));
    assert.ok(keptId in after.updateDoc);
    await staying.ok("api/toggleLock", { document_id: keptId });
    stayingLive.socket.disconnect();
  });
});

describe("expired sessions", () => {
  let sweeping: StartedServer;
  before(async () => {
    sweeping = await startServer({ env: { LOCAL_SERVER_SESSION_SWEEP_SECONDS: "0.2" } });
  });
  after(() => sweeping.stop());

  test("are swept while the server runs: their windows sign out and their locks are freed", async () => {
    const watcherUser = await signIn(sweeping);
    const watcher = await joinWorkspace(sweeping, watcherUser.token);
    const user = await signIn(sweeping, salesEmail);
    const live = await joinWorkspace(sweeping, user.token);
    sockets.push(watcher, live);
    const { results } = await user.ok("api/getLookup", { lookup: { lookup_entity: "order" } });
    const id = results.hits[0]._id as string;
    await user.ok("api/toggleLock", { document_id: id });
    await watcher.next("emitAllUpdate", (p) => p.updateName === "lockedDocs" && id in p.updateDoc);

    const db = new Database(path.join(sweeping.dataDir, "quorvel.sqlite"));
    db.prepare("UPDATE sessions SET expires_at = 0 WHERE token_hash = ?").run(
      crypto.createHash("sha256").update(user.token).digest("hex"),
    );
    db.close();

    // The server's close reaches the client after the pushes, so wait for it.
    const disconnected = new Promise<string>((resolve) => live.socket.once("disconnect", resolve));
    assert.deepEqual(await live.next("emitUserUpdate"), { action: { label: "goOffline" } });
    const freed = await watcher.next(
      "emitAllUpdate",
      (p) => p.updateName === "lockedDocs" && !(id in p.updateDoc),
    );
    assert.deepEqual(freed.updateDoc, {});
    assert.equal(await disconnected, "io server disconnect");
    assert.equal(watcher.socket.connected, true);
    assert.deepEqual(await user.call("api/userConfig"), {
      status: 401,
      body: { error: "Invalid access token" },
    });
  });
});

describe("record changes", () => {
  test("an edit refreshes the row for everyone and patches open records outside the saving session", async () => {
    const editor = await join(admin);
    const editorElsewhere = await join(await signIn(server));
    const other = await join(sales);
    const warehouse = await join(await signIn(server, warehouseEmail));
    const order = await firstOrder(admin);

    await admin.ok("api/crudEdit", {
      document: { ...order, order_status: "picking", order_notes: "Moved to picking" },
    });

    for (const live of [editor, other, warehouse]) {
      const refresh = await live.next("emitWorkspaceRefresh", (p) => p.dataDoc._id === order._id);
      assert.equal(refresh.entity, "order");
      assert.equal(refresh.newDocument, false);
      assert.equal(refresh.dataDoc.order_status, "picking");
    }
    const patch = await other.next("emitWorkspacePatch", (p) => p.workspaceId === order._id);
    assert.equal(patch.dirty, false);
    assert.equal(patch.patch.order_notes, "Moved to picking");
    assert.equal(patch.patch.document_revision, order.document_revision + 1);
    assert.equal(patch.patch.order_lines, undefined, "only changed fields are sent");
    await warehouse.next("emitWorkspacePatch", (p) => p.workspaceId === order._id);
    await editorElsewhere.next("emitWorkspacePatch", (p) => p.workspaceId === order._id);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(
      !editor.names().includes("emitWorkspacePatch"),
      "the saving session has the saved record already",
    );
    assert.ok(!other.events.some((e) => e.payload?.updateName === "flaggedDocs"), "the flag did not change");
  });

  test("setting and clearing a flag updates everyone's flagged map for that record only", async () => {
    const other = await join(sales);
    const order = await firstOrder(admin);
    const flagged = await admin.ok("api/crudEdit", { document: { ...order, document_flagged: true } });
    assert.deepEqual((await other.next("emitAllUpdate", (p) => p.updateName === "flaggedDocs")).updateDoc, {
      [order._id]: true,
    });
    const { box_config: _, ...record } = flagged.document;
    await admin.ok("api/crudEdit", { document: { ...record, document_flagged: false } });
    assert.deepEqual((await other.next("emitAllUpdate", (p) => p.updateName === "flaggedDocs")).updateDoc, {
      [order._id]: false,
    });
  });

  test("a first save announces a new row; users who cannot see the entity hear nothing", async () => {
    const other = await join(sales);
    const warehouse = await join(await signIn(server, warehouseEmail));
    const { document_id } = await admin.ok("api/crudFetchId", {
      entity: "contact",
      document: { contact_first_name: "Nia" },
    });
    const fresh = await admin.ok("api/crudFetch", { document_id, entity: "contact" });
    await admin.ok("api/crudEdit", { document: { ...fresh, contact_last_name: "Okafor" } });

    const refresh = await other.next("emitWorkspaceRefresh", (p) => p.dataDoc._id === document_id);
    assert.equal(refresh.newDocument, true);
    assert.equal(refresh.dataDoc.document_title, "Nia Okafor");
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(
      !warehouse.events.some((e) => e.payload?.entity === "contact"),
      "warehouse may not see contacts",
    );
  });
});

describe("a new record in its parent's list", () => {
  test("a location's first save puts it at the front of its company's locations, pushed to open boxes", async () => {
    const other = await join(sales);
    const { results } = await admin.ok("api/getLookup", { lookup: { lookup_entity: "company" } });
    const company = await admin.ok("api/crudFetch", { document_id: results.hits[0]._id, entity: "company" });
    const { document_id } = await admin.ok("api/crudFetchId", {
      entity: "location",
      document: { location_company: company._id, location_purpose: "shipping" },
    });
    const fresh = await admin.ok("api/crudFetch", { document_id, entity: "location" });
    const { box_config: _, ...location } = fresh;
    const saved = await admin.ok("api/crudEdit", {
      document: { ...location, location_name: "North Yard", location_city: "Tulsa" },
    });

    const prepend = await other.next("emitWorkspacePrepend", (p) => p.workspaceId === company._id);
    assert.deepEqual(prepend, {
      workspaceId: company._id,
      prependKey: "company_locations",
      prependValue: {
        _id: document_id,
        document_entity: "location",
        location_name: "North Yard",
        location_purpose: "shipping",
        location_city: "Tulsa",
      },
      dirty: false,
    });
    const patch = await other.next("emitWorkspacePatch", (p) => p.workspaceId === company._id);
    assert.deepEqual(patch.patch, { document_revision: company.document_revision + 1 });
    const stored = await admin.ok("api/crudFetch", { document_id: company._id, entity: "company" });
    assert.deepEqual(stored.company_locations, [prepend.prependValue, ...company.company_locations]);

    // A later save of the location lists it no second time.
    const { box_config: __, ...again } = saved.document;
    await admin.ok("api/crudEdit", { document: { ...again, location_name: "North Yard 2" } });
    await other.next("emitWorkspacePatch", (p) => p.workspaceId === document_id);
    assert.ok(!other.names().includes("emitWorkspacePrepend"));
    const after = await admin.ok("api/crudFetch", { document_id: company._id, entity: "company" });
    assert.equal(after.company_locations.length, company.company_locations.length + 1);
  });
});

describe("pop-up lists, counters and instructions", () => {
  test("a seen link lowers the user's count and reaches the user's other windows", async () => {
    const live = await join(sales);
    const { hits } = await sales.ok("api/linksFetch");
    const before = (await sales.ok("api/userConfig")).linkCount;
    assert.equal(hits.length, before);
    const answer = await sales.ok("api/linkSeen", { link_id: hits[0]._id });
    assert.equal(answer.linkCount, before - 1);
    assert.deepEqual(await live.next("emitUserUpdate"), {
      action: { label: "linkCount", count: before - 1 },
    });
    // Another user's link stays unseen.
    const adminLinks = (await admin.ok("api/linksFetch")).hits;
    assert.equal((await sales.ok("api/linkSeen", { link_id: adminLinks[0]._id })).linkCount, before - 1);
    assert.equal((await admin.ok("api/linksFetch")).hits.length, adminLinks.length);
  });

  test("flagging a record pushes the shared flag count", async () => {
    const live = await join(sales);
    const order = await firstOrder(admin);
    const { box_config: _config, ...document } = order;
    const before = (await admin.ok("api/flagsFetch")).hits.length;
    await admin.ok("api/crudEdit", {
      document: { ...document, document_flagged: !document.document_flagged },
    });
    const update = await live.next("emitAllUpdate", (payload) => payload.updateName === "flagCount");
    assert.equal(update.updateDoc, before + (document.document_flagged ? -1 : 1));
  });

  test("only an administrator sends instructions, and only the known ones", async () => {
    const target = (await sales.ok("api/userConfig")).currentUserId;
    const live = await join(sales);
    const action = { label: "executeFunction", functionName: "initZones" };
    assert.equal((await sales.call("api/liveInstruction", { user_id: target, action })).status, 409);
    assert.equal(
      (await admin.call("api/liveInstruction", { user_id: target, action: { label: "reload" } })).status,
      409,
    );
    await admin.ok("api/liveInstruction", { user_id: target, action });
    assert.deepEqual(await live.next("emitUserUpdate"), { action });
  });

  test("the zone tree answers one level at a time", async () => {
    const top = (await admin.ok("api/initZones")).zones;
    assert.ok(top.length > 0);
    const children = (await admin.ok("api/initZones", { zone_parent_id: top[0]._id })).zones;
    assert.ok(children.length > 0 && children.every((zone: Body) => typeof zone.zone_code === "string"));
  });
});
