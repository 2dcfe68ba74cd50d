import assert from "node:assert/strict";
import crypto from "node:crypto";
import path from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import Database from "better-sqlite3";
import {
  type Body,
  connectSocket,
  post,
  recordEvents,
  type StartedServer,
  signIn,
  startServer,
} from "./client.ts";
import {
  acceptedSession,
  agent,
  client,
  connect,
  disconnectAll,
  leave,
  type Member,
  refusal,
  settle,
} from "./supportClient.ts";

// The support server against clients that do not play by the rules: malformed and
// deeply nested payloads, foreign pages, floods, and installation ids claimed by others.

afterEach(disconnectAll);

let server: StartedServer;
before(async () => {
  server = await startServer({ env: { LOCAL_SERVER_SUPPORT_QUEUE_LIMIT: "3" } });
});
after(() => server.stop());

/** Sends a Socket.IO event frame as written, past the client library's own encoding. */
function sendRaw(member: Member, event: string, payloadJson: string): void {
  member.socket.io.engine.write(`2[${JSON.stringify(event)},${payloadJson}]`);
}

const relayed = ["support:offer", "support:answer", "support:ice-candidate", "support:pointer-move"];
const relayedTo = (member: Member) => member.names().filter((name) => relayed.includes(name));

describe("relayed payloads", () => {
  type Case = [string, "user" | "desk", string, Body];
  const malformed: Case[] = [
    ["an offer without a description", "user", "support:offer", {}],
    [
      "an answer given as the offer",
      "user",
      "support:offer",
      { description: { type: "answer", sdp: "v=0" } },
    ],
    ["an offer whose SDP is not text", "user", "support:offer", { description: { type: "offer", sdp: {} } }],
    [
      "an offer over 64 KiB of SDP",
      "user",
      "support:offer",
      { description: { type: "offer", sdp: "v".repeat(65_537) } },
    ],
    ["a candidate given as bare text", "user", "support:ice-candidate", { candidate: "candidate:1" }],
    ["a candidate whose text is a number", "user", "support:ice-candidate", { candidate: { candidate: 1 } }],
    [
      "a candidate with a line index out of range",
      "user",
      "support:ice-candidate",
      { candidate: { candidate: "candidate:1", sdpMLineIndex: 65_536 } },
    ],
    [
      "a candidate whose media id is not text",
      "desk",
      "support:ice-candidate",
      { candidate: { candidate: "candidate:1", sdpMid: 0 } },
    ],
    [
      "a candidate of 2000 characters",
      "desk",
      "support:ice-candidate",
      { candidate: { candidate: "c".repeat(2000) } },
    ],
    [
      "an offer given as the answer",
      "desk",
      "support:answer",
      { description: { type: "offer", sdp: "v=0" } },
    ],
    ["a pointer at a text position", "desk", "support:pointer-move", { x: "0.5", y: 0.5 }],
    ["a click without y", "desk", "support:pointer-click", { x: 0.5 }],
  ];

  test("malformed ones are refused with support:error and reach nobody", async () => {
    const user = await client(server);
    const desk = await agent(server);
    const sessionId = await acceptedSession(user, desk);
    const members = { user, desk };
    for (const [name, sender, event, payload] of malformed) {
      members[sender].socket.emit(event, { sessionId, ...payload });
      const { error } = await members[sender].next("support:error");
      assert.equal(error, `Malformed ${event} payload`, name);
    }
    await settle();
    assert.deepEqual([relayedTo(user), relayedTo(desk)], [[], []]);
    assert.ok(!user.names().includes("support:pointer-click"));
  });

  test("well-formed ones pass with their known keys only", async () => {
    const user = await client(server);
    const desk = await agent(server);
    const sessionId = await acceptedSession(user, desk);
    const candidate = {
      candidate: "candidate:1 1 UDP 2122260223 127.0.0.1 50000 typ host",
      sdpMid: "0",
      sdpMLineIndex: 0,
      usernameFragment: null,
    };
    user.socket.emit("support:ice-candidate", { sessionId, candidate: { ...candidate, extra: "dropped" } });
    assert.deepEqual(await desk.next("support:ice-candidate"), { sessionId, candidate });
    // The end of the candidates is an empty one.
    desk.socket.emit("support:ice-candidate", { sessionId, candidate: { candidate: "" } });
    assert.deepEqual(await user.next("support:ice-candidate"), { sessionId, candidate: { candidate: "" } });
    user.socket.emit("support:offer", { sessionId, description: { type: "offer", sdp: "v=0", x: 1 } });
    assert.deepEqual(await desk.next("support:offer"), {
      sessionId,
      description: { type: "offer", sdp: "v=0" },
    });
  });

  test("payloads nested 200 000 levels deep are refused and the process lives on, on both hubs", async () => {
    const user = await client(server);
    const desk = await agent(server);
    const sessionId = await acceptedSession(user, desk);
    const deep = `${"[".repeat(200_000)}${"]".repeat(200_000)}`;
    const probes: [Member, string, string][] = [
      [user, "support:offer", `{"sessionId":"${sessionId}","description":${deep}}`],
      [user, "support:ice-candidate", `{"sessionId":"${sessionId}","candidate":{"candidate":${deep}}}`],
      [desk, "support:answer", `{"sessionId":"${sessionId}","description":${deep}}`],
      [desk, "support:ice-candidate", `{"sessionId":"${sessionId}","candidate":${deep}}`],
      [desk, "support:pointer-click", `{"sessionId":"${sessionId}","x":${deep},"y":0}`],
    ];
    for (const [member, event, payload] of probes) {
      sendRaw(member, event, payload);
      assert.equal((await member.next("support:error")).error, `Malformed ${event} payload`);
    }
    // The workspace connection takes the same frames without harm.
    const admin = await signIn(server);
    const workspace = connectSocket(server, admin.token);
    const live = { socket: workspace, ...recordEvents(workspace) };
    await new Promise<void>((resolve) => workspace.once("connect", () => resolve()));
    workspace.io.engine.write(`2["join-user",${deep}]`);
    await live.next("emitAllUpdate", (p) => p.updateName === "lockedDocs");
    workspace.disconnect();

    // The session, the support port and the operations API all still work.
    user.socket.emit("support:offer", { sessionId, description: { type: "offer", sdp: "v=0" } });
    assert.equal((await desk.next("support:offer")).description.sdp, "v=0");
    assert.equal(
      (await post(server, "api/auth", { email: server.demoEmail, password: server.demoPassword })).status,
      200,
    );
    assert.deepEqual(relayedTo(user), []);
    assert.doesNotMatch(server.output(), /RangeError/);
  });
});

function outcomeOf(socket: { once(event: string, listener: () => void): unknown }): Promise<string> {
  return new Promise((resolve) => {
    socket.once("connect", () => resolve("connected"));
    socket.once("connect_error", () => resolve("refused"));
  });
}

describe("connections", () => {
  const origins: [string, boolean][] = [
    ["https://evil.example", false],
    ["null", false],
    ["http://127.0.0.1.evil.example", false],
    ["app://main", true],
    ["http://127.0.0.1:5173", true],
  ];

  test("a WebSocket upgrade from a page of another origin is refused on both hubs", async () => {
    const { token } = await signIn(server);
    for (const [origin, allowed] of origins) {
      const support = connect(
        server.supportUrl,
        { environment: "local", hardware: crypto.randomUUID() },
        { headers: { Origin: origin } },
      );
      const workspace = connectSocket(server, token, { Origin: origin });
      // Both sockets connect at once: listen to each before waiting for either.
      const outcomes = [
        ["support", outcomeOf(support.socket)],
        ["workspace", outcomeOf(workspace)],
      ] as const;
      for (const [hub, outcome] of outcomes)
        assert.equal(await outcome, allowed ? "connected" : "refused", `${hub} hub, Origin ${origin}`);
      support.socket.disconnect();
      workspace.disconnect();
    }
  });

  test("the queue holds at most its limit of waiting requests", async () => {
    const desk = await agent(server);
    const users = await Promise.all([1, 2, 3, 4].map(() => client(server)));
    const waiting: string[] = [];
    for (const user of users.slice(0, 3)) {
      user.socket.emit("support:request", {});
      waiting.push((await user.next("support:requested")).sessionId);
    }
    const last = users[3];
    last.socket.emit("support:request", {});
    assert.equal(
      (await last.next("support:error")).error,
      "The support queue is full; please try again later",
    );
    await settle();
    assert.ok(!last.names().includes("support:requested"));
    const queue = await desk.next("support:queue", (q) => q.requests.length === 3);
    assert.deepEqual(
      queue.requests.map((r: Body) => r.sessionId),
      waiting,
    );

    // A declined request makes room.
    desk.socket.emit("support:end", { sessionId: waiting[0] });
    await desk.next("support:queue", (q) => q.requests.length === 2);
    last.socket.emit("support:request", {});
    await last.next("support:requested");
  });
});

describe("installations", () => {
  const busy = "Support authentication error: this installation is already connected";

  test("a second live client of one installation is refused unless it proves the same user, which takes over", async () => {
    const desk = await agent(server);
    const anonymous = crypto.randomUUID();
    await client(server, anonymous);
    assert.equal(await refusal(server.supportUrl, { environment: "local", hardware: anonymous }), busy);

    const admin = await signIn(server);
    const sales = await signIn(server, "maya.ortiz@quorvel.local");
    const hardware = crypto.randomUUID();
    const first = await client(server, hardware, admin.token);
    first.socket.emit("support:request", {});
    const { sessionId } = await first.next("support:requested");
    for (const auth of [{}, { token: sales.token }, { token: "made-up" }])
      assert.equal(
        await refusal(server.supportUrl, { environment: "local", hardware, ...auth }),
        busy,
        JSON.stringify(auth),
      );

    const closed = new Promise((resolve) => first.socket.once("disconnect", resolve));
    const second = await client(server, hardware, (await signIn(server)).token);
    assert.equal((await first.next("support:error")).error, "This installation connected again elsewhere");
    assert.equal(await closed, "io server disconnect");
    assert.deepEqual(await second.next("support:ended"), {
      sessionId,
      status: "ended",
      reason: "client-reconnected",
    });
    await desk.next("support:queue", (q) => !q.requests.some((r: Body) => r.sessionId === sessionId));
  });

  test("the agent sees who asks, and a session's end is told only to its own user on that installation", async () => {
    const desk = await agent(server);
    const admin = await signIn(server);
    const hardware = crypto.randomUUID();
    const user = await client(server, hardware, admin.token);
    const anonymous = await client(server);
    user.socket.emit("support:request", {});
    const { sessionId } = await user.next("support:requested");
    anonymous.socket.emit("support:request", {});
    const other = (await anonymous.next("support:requested")).sessionId;
    const queue = await desk.next("support:queue", (q) =>
      [sessionId, other].every((id) => q.requests.some((r: Body) => r.sessionId === id)),
    );
    const userOf = (id: string) => queue.requests.find((r: Body) => r.sessionId === id).user;
    assert.deepEqual(userOf(sessionId), { name: "Avery Quinn", email: server.demoEmail });
    assert.equal(userOf(other), null);
    desk.socket.emit("support:accept", { sessionId });
    assert.deepEqual((await desk.next("support:accepted")).user, {
      name: "Avery Quinn",
      email: server.demoEmail,
    });

    user.socket.disconnect();
    await desk.next("support:ended", (e) => e.sessionId === sessionId);
    // Others claiming the installation while its user is away hear nothing of it.
    const sales = await signIn(server, "maya.ortiz@quorvel.local");
    for (const token of [undefined, sales.token]) {
      const impostor = await client(server, hardware, token);
      await impostor.next("support:presence");
      await settle();
      assert.ok(!impostor.names().includes("support:ended"), `claimed with token ${token}`);
      await leave(impostor, desk);
    }
    const back = await client(server, hardware, admin.token);
    assert.deepEqual(await back.next("support:ended"), {
      sessionId,
      status: "ended",
      reason: "client-disconnected",
    });
  });

  test("ended sessions are pruned: none older than a day, at most 1000 kept", async () => {
    const db = new Database(path.join(server.dataDir, "quorvel.sqlite"));
    try {
      const insert = db.prepare(
        `INSERT INTO support_sessions (id, environment, hardware, status, reason, requested_at, ended_at, client_told)
         VALUES (?, 'local', ?, 'ended', 'client-ended', ?, ?, 1)`,
      );
      const now = Date.now();
      const dayAgo = now - 24 * 60 * 60 * 1000 - 60_000;
      db.transaction(() => {
        for (let i = 0; i < 1200; i++) insert.run(`recent-${i}`, crypto.randomUUID(), now - 1000, now - 1000);
        insert.run("old", crypto.randomUUID(), dayAgo, dayAgo);
      })();
      const user = await client(server);
      const desk = await agent(server);
      const sessionId = await acceptedSession(user, desk);
      user.socket.emit("support:end", { sessionId });
      await desk.next("support:ended");

      const count = (sql: string) => (db.prepare(sql).pluck().get() as number) ?? 0;
      assert.equal(count("SELECT count(*) FROM support_sessions WHERE status = 'ended'"), 1000);
      assert.equal(count("SELECT count(*) FROM support_sessions WHERE id = 'old'"), 0);
      assert.equal(count(`SELECT count(*) FROM support_sessions WHERE id = '${sessionId}'`), 1);
    } finally {
      db.close();
    }
  });
});
