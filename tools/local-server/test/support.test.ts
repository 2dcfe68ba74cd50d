import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import { type Body, post, type StartedServer, startServer } from "./client.ts";
import {
  acceptedSession,
  agent,
  client,
  connect,
  connected,
  disconnectAll,
  leave,
  type Member,
  refusal,
  settle,
} from "./supportClient.ts";

// The support server: real server processes, real Socket.IO clients for the user's app
// and the agent's console.

afterEach(disconnectAll);

describe("support server", () => {
  let server: StartedServer;
  const iceServers = [{ urls: "stun:stun.example.net:3478" }];
  before(async () => {
    server = await startServer({
      env: {
        LOCAL_SERVER_SUPPORT_FIRST_FRAME_SECONDS: "0.4",
        LOCAL_SERVER_SUPPORT_ICE_SERVERS: JSON.stringify(iceServers),
      },
    });
  });
  after(() => server.stop());

  test("refuses clients without an installation id and agents with a wrong password, by their exact text", async () => {
    const cases: [Record<string, unknown>, string][] = [
      [{}, "Support authentication error: environment and installation id required"],
      [{ environment: "local" }, "Support authentication error: environment and installation id required"],
      [
        { environment: "../local", hardware: crypto.randomUUID() },
        "Support authentication error: environment and installation id required",
      ],
      [
        { role: "agent", name: server.agentName },
        "Support authentication error: wrong agent name or password",
      ],
      [
        { role: "agent", name: server.agentName, password: `${server.agentPassword}x` },
        "Support authentication error: wrong agent name or password",
      ],
      [
        { role: "agent", name: "someone", password: server.agentPassword },
        "Support authentication error: wrong agent name or password",
      ],
    ];
    for (const [auth, text] of cases)
      assert.equal(await refusal(server.supportUrl, auth), text, JSON.stringify(auth));
    assert.ok(!server.output().includes(server.agentPassword), "the agent's password is never printed");
  });

  test("tells every client whether an agent is online", async () => {
    const user = await client(server);
    assert.deepEqual(await user.next("support:presence"), { online: false });
    const desk = await agent(server);
    assert.deepEqual(await user.next("support:presence"), { online: true });
    const late = await client(server);
    assert.deepEqual(await late.next("support:presence"), { online: true });
    desk.socket.disconnect();
    assert.deepEqual(await user.next("support:presence"), { online: false });
  });

  test("a session from request to end: signalling and pointer pass only between its two members", async () => {
    const user = await client(server);
    const desk = await agent(server);
    const bystander = await client(server);
    const otherDesk = await agent(server);

    user.socket.emit("support:request", {});
    const requested = await user.next("support:requested");
    const { sessionId } = requested;
    assert.equal(typeof sessionId, "string");
    const queue = await otherDesk.next("support:queue", (q) => q.requests.length > 0);
    assert.deepEqual(
      queue.requests.map((r: Body) => [r.sessionId, r.environment]),
      [[sessionId, "local"]],
    );
    // A second request while waiting is the same request.
    user.socket.emit("support:request", {});
    assert.equal((await user.next("support:requested")).sessionId, sessionId);

    desk.socket.emit("support:accept", { sessionId });
    const accepted = await user.next("support:accepted");
    assert.deepEqual([accepted.sessionId, accepted.iceServers], [sessionId, iceServers]);
    assert.equal((await desk.next("support:accepted")).sessionId, sessionId);
    // Taken: nobody else can accept it, and it leaves the queue.
    otherDesk.socket.emit("support:accept", { sessionId });
    assert.equal((await otherDesk.next("support:error")).error, "This support request is no longer waiting");
    await otherDesk.next("support:queue", (q) => q.requests.length === 0);

    const description = { type: "offer", sdp: "v=0 offer" };
    user.socket.emit("support:offer", { sessionId, description });
    assert.deepEqual(await desk.next("support:offer"), { sessionId, description });
    desk.socket.emit("support:answer", { sessionId, description: { type: "answer", sdp: "v=0 answer" } });
    assert.deepEqual((await user.next("support:answer")).description, { type: "answer", sdp: "v=0 answer" });

    const candidate = { candidate: "candidate:1 1 UDP 1 127.0.0.1 5000 typ host", sdpMid: "0" };
    user.socket.emit("support:ice-candidate", { sessionId, candidate });
    assert.deepEqual(await desk.next("support:ice-candidate"), { sessionId, candidate });
    desk.socket.emit("support:ice-candidate", { sessionId, candidate });
    assert.deepEqual(await user.next("support:ice-candidate"), { sessionId, candidate });

    desk.socket.emit("support:pointer-move", { sessionId, x: 0.25, y: 0.75, extra: "dropped" });
    assert.deepEqual(await user.next("support:pointer-move"), { sessionId, x: 0.25, y: 0.75 });
    desk.socket.emit("support:pointer-click", { sessionId, x: 0.5, y: 0.5, button: "<middle>" });
    assert.deepEqual(await user.next("support:pointer-click"), { sessionId, x: 0.5, y: 0.5, button: "left" });

    // Someone else's messages for this session are refused and go nowhere.
    bystander.socket.emit("support:offer", { sessionId, description });
    bystander.socket.emit("support:end", { sessionId });
    assert.equal((await bystander.next("support:error")).error, "Not a member of this support session");
    otherDesk.socket.emit("support:answer", { sessionId, description });
    otherDesk.socket.emit("support:pointer-click", { sessionId, x: 0, y: 0 });
    otherDesk.socket.emit("support:end", { sessionId });
    assert.equal((await otherDesk.next("support:error")).error, "Not a member of this support session");
    await settle();
    assert.deepEqual(
      desk.names().filter((n) => n === "support:offer" || n === "support:ended"),
      [],
    );
    assert.ok(!user.names().includes("support:answer") && !user.names().includes("support:pointer-click"));
    assert.ok(!user.names().includes("support:ended"));

    user.socket.emit("support:end", { sessionId, reason: "native-capture-failed" });
    const ended = { sessionId, status: "ended", reason: "native-capture-failed" };
    assert.deepEqual(await user.next("support:ended"), ended);
    assert.deepEqual(await desk.next("support:ended"), ended);
    const steps = [];
    for (let i = 0; i < 5; i++) steps.push(await user.next("support:diagnostic"));
    assert.deepEqual(
      steps.map((d) => [d.stage, d.side, d.sessionId]),
      ["support:requested", "support:accepted", "signaling:offer", "signaling:answer", "support:ended"].map(
        (stage) => [stage, "server", sessionId],
      ),
    );
    assert.deepEqual(Object.keys(steps[0]), [
      "sessionId",
      "side",
      "stage",
      "status",
      "message",
      "detail",
      "likelyCause",
      "timestampMs",
    ]);
    assert.ok(!bystander.names().some((n) => n !== "support:presence" && n !== "support:error"));
  });

  test("ending a session that is already over is no error for its members, and refused for others", async () => {
    const user = await client(server);
    const desk = await agent(server);
    const bystander = await client(server);
    const sessionId = await acceptedSession(user, desk);
    desk.socket.emit("support:end", { sessionId });
    await user.next("support:ended");
    await desk.next("support:ended");
    for (const member of [user, desk, bystander]) member.socket.emit("support:end", { sessionId });
    assert.equal((await bystander.next("support:error")).error, "Not a member of this support session");
    await settle();
    assert.deepEqual(
      [user, desk].map((member) =>
        member.names().filter((n) => n === "support:error" || n === "support:ended"),
      ),
      [[], []],
    );
  });

  test("either side going away ends the session for the other", async () => {
    const user = await client(server);
    const desk = await agent(server);
    const first = await acceptedSession(user, desk);
    desk.socket.disconnect();
    assert.deepEqual(await user.next("support:ended"), {
      sessionId: first,
      status: "ended",
      reason: "agent-disconnected",
    });

    const hardware = crypto.randomUUID();
    const leaving = await client(server, hardware);
    const desk2 = await agent(server);
    const second = await acceptedSession(leaving, desk2);
    leaving.socket.disconnect();
    assert.deepEqual(await desk2.next("support:ended"), {
      sessionId: second,
      status: "ended",
      reason: "client-disconnected",
    });
    // The installation hears of it when it is back, once.
    const back = await client(server, hardware);
    assert.equal((await back.next("support:ended")).sessionId, second);
    await leave(back, desk2);
    const again = await client(server, hardware);
    await again.next("support:presence");
    await settle();
    assert.ok(!again.events.some((e) => e.name === "support:ended" && e.payload.sessionId === second));
  });

  test("reports to both sides when the agent decodes no frame in time, and not when it does", async () => {
    const user = await client(server);
    const desk = await agent(server);
    const slow = await acceptedSession(user, desk);
    desk.socket.emit("support:answer", { sessionId: slow, description: { type: "answer", sdp: "x" } });
    const isTimeout = (d: Body) => d.stage === "media:first-frame-received-timeout";
    for (const side of [user, desk]) {
      const timeout = await side.next("support:diagnostic", isTimeout, 3000);
      assert.deepEqual(
        [timeout.status, timeout.likelyCause, timeout.sessionId],
        ["failed", "Video stream connected but no frames were received", slow],
      );
    }
    user.socket.emit("support:end", { sessionId: slow });
    await user.next("support:ended");

    const quick = await acceptedSession(user, desk);
    desk.socket.emit("support:answer", { sessionId: quick, description: { type: "answer", sdp: "x" } });
    desk.socket.emit("support:diagnostic", {
      sessionId: quick,
      side: "client",
      stage: "media:first-frame-received",
      status: "ok",
      message: "First frame decoded",
    });
    const relayed = await user.next("support:diagnostic", (d) => d.stage === "media:first-frame-received");
    assert.equal(relayed.side, "agent");
    await new Promise((resolve) => setTimeout(resolve, 700));
    assert.equal(await hasTimeout(user), false);
  });
});

async function hasTimeout(member: Member): Promise<boolean> {
  try {
    await member.next("support:diagnostic", (d) => d.stage === "media:first-frame-received-timeout", 1);
    return true;
  } catch {
    return false;
  }
}

describe("support server restarts and settings", () => {
  test("a session open when the server stopped ends for the client that comes back", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-support-"));
    try {
      const first = await startServer({ dataDir });
      const hardware = crypto.randomUUID();
      const user = await client(first, hardware);
      const desk = await agent(first);
      const sessionId = await acceptedSession(user, desk);
      await first.stop();
      const second = await startServer({ dataDir, agentPassword: first.agentPassword });
      try {
        const back = await client(second, hardware);
        assert.deepEqual(await back.next("support:ended"), {
          sessionId,
          status: "ended",
          reason: "server-restarted",
        });
      } finally {
        await second.stop();
      }
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });

  test("the support server restarting on its port: members reconnect, the session is over, a new one works", async () => {
    const server = await startServer();
    try {
      const hardware = crypto.randomUUID();
      const user = await connected(
        connect(server.supportUrl, { environment: "local", hardware }, { reconnection: true }),
      );
      const desk = await connected(
        connect(
          server.supportUrl,
          { role: "agent", name: server.agentName, password: server.agentPassword },
          { reconnection: true },
        ),
      );
      const sessionId = await acceptedSession(user, desk);
      const dropped = [user, desk].map((m) => new Promise((resolve) => m.socket.once("disconnect", resolve)));
      await server.stopSupport();
      await Promise.all(dropped);
      await server.startSupport();
      assert.deepEqual(await user.next("support:ended", () => true, 10_000), {
        sessionId,
        status: "ended",
        reason: "server-restarted",
      });
      const next = await acceptedSession(user, desk);
      assert.notEqual(next, sessionId);
      // The rest of the server never stopped.
      const signIn = await post(server, "api/auth", {
        email: server.demoEmail,
        password: server.demoPassword,
      });
      assert.equal(signIn.status, 200);
    } finally {
      await server.stop();
    }
  });

  test("without a password setting the agent's password is made once, kept for the owner only and not printed", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-support-"));
    try {
      const server = await startServer({ dataDir, env: { LOCAL_SERVER_SUPPORT_AGENT_PASSWORD: "" } });
      const file = path.join(dataDir, "support-agent.json");
      const { password } = JSON.parse(fs.readFileSync(file, "utf8"));
      assert.equal(fs.statSync(file).mode & 0o777, 0o600);
      try {
        assert.ok(server.output().includes(file) && !server.output().includes(password));
        await connected(connect(server.supportUrl, { role: "agent", name: "agent", password }));
      } finally {
        await server.stop();
      }
      const again = await startServer({ dataDir, env: { LOCAL_SERVER_SUPPORT_AGENT_PASSWORD: "" } });
      try {
        await connected(connect(again.supportUrl, { role: "agent", name: "agent", password }));
      } finally {
        await again.stop();
      }
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
