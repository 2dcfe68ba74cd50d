import assert from "node:assert/strict";
import crypto from "node:crypto";
import http from "node:http";
import path from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import Database from "better-sqlite3";
import { pendingEmail, post, type StartedServer, salesEmail, signIn, startServer } from "./client.ts";
import { agentAuth, connect, connected, disconnectAll } from "./supportClient.ts";

let server: StartedServer;
before(async () => {
  server = await startServer();
});
after(() => server.stop());

describe("sign-in", () => {
  test("the demo administrator gets a working token", async () => {
    const answer = await post(server, "api/auth", { email: server.demoEmail, password: server.demoPassword });
    assert.equal(answer.status, 200);
    assert.equal(typeof answer.body.accessToken, "string");
    const config = await post(server, "api/userConfig", {}, answer.body.accessToken);
    assert.equal(config.status, 200);
  });

  test("e-mail case and surrounding spaces do not matter", async () => {
    const answer = await post(server, "api/auth", {
      email: ` ${server.demoEmail.toUpperCase()}`,
      password: server.demoPassword,
    });
    assert.equal(answer.status, 200);
  });

  const refusals: [string, () => object, number, string][] = [
    [
      "wrong password",
      () => ({ email: server.demoEmail, password: "nope" }),
      401,
      "Invalid email or password",
    ],
    ["empty password", () => ({ email: server.demoEmail, password: "" }), 401, "Invalid email or password"],
    [
      "unknown e-mail",
      () => ({ email: "nobody@example.com", password: server.demoPassword }),
      401,
      "Invalid email or password",
    ],
    [
      "account without a password yet",
      () => ({ email: pendingEmail, password: server.demoPassword }),
      401,
      "Invalid email or password",
    ],
    ["missing password", () => ({ email: server.demoEmail }), 400, '"password" must be a text'],
    ["e-mail that is not a text", () => ({ email: 42, password: "x" }), 400, '"email" must be a text'],
  ];
  for (const [name, body, status, error] of refusals) {
    test(`refuses ${name}`, async () => {
      const answer = await post(server, "api/auth", body());
      assert.deepEqual(answer, { status, body: { error } });
    });
  }
});

describe("set-password token", () => {
  test("too short a password is refused and leaves the token usable", async () => {
    const answer = await post(server, "api/welcome", { token: server.welcomeToken, pw: "short" });
    assert.equal(answer.status, 400);
    assert.match(answer.body.error, /at least 8 characters/);
  });

  test("an unknown token is refused", async () => {
    const answer = await post(server, "api/welcome", { token: "not-a-token", pw: "long enough password" });
    assert.equal(answer.status, 401);
  });

  test("says which account a token invites, without spending it", async () => {
    for (let ask = 0; ask < 2; ask++) {
      const answer = await post(server, "api/welcomeAccount", { token: server.welcomeToken });
      assert.deepEqual(answer, { status: 200, body: { email: pendingEmail, name: "Priya Nand" } });
    }
    const unknown = await post(server, "api/welcomeAccount", { token: "not-a-token" });
    assert.deepEqual(unknown, {
      status: 401,
      body: { error: "This set-password token is invalid or has expired" },
    });
    assert.equal((await post(server, "api/welcomeAccount", {})).status, 400);
  });

  test("sets the password once, signs in, and cannot be used again", async () => {
    const first = await post(server, "api/welcome", { token: server.welcomeToken, pw: "first password 1" });
    assert.equal(first.status, 200);
    assert.equal((await post(server, "api/userConfig", {}, first.body.accessToken)).status, 200);
    const again = await post(server, "api/welcome", { token: server.welcomeToken, pw: "second password 2" });
    assert.equal(again.status, 401);
    await signIn(server, pendingEmail, "first password 1");
    assert.equal((await post(server, "api/welcomeAccount", { token: server.welcomeToken })).status, 401);
  });
});

describe("access tokens", () => {
  const signedInEndpoints = [
    "api/userConfig",
    "api/getLookup",
    "api/pageLookup",
    "api/updateLookup",
    "api/setLookupViewStyle",
    "api/logout",
    "api/searchMaster",
    "api/crudFetch",
    "api/crudEdit",
    "api/crudFetchId",
    "api/selectedDocument",
    "api/toggleLock",
    "api/closeLock",
  ];

  test("every signed-in endpoint answers 401 without a valid token", async () => {
    for (const endpoint of signedInEndpoints) {
      for (const token of [undefined, null, "made-up-token"]) {
        const answer = await post(server, endpoint, {}, token);
        assert.equal(answer.status, 401, `${endpoint} with ${token}`);
        assert.equal(typeof answer.body.error, "string");
      }
    }
  });

  test("logout kills the token but not the user's other sessions", async () => {
    const first = await signIn(server, salesEmail, server.demoPassword);
    const second = await signIn(server, salesEmail, server.demoPassword);
    assert.deepEqual(await first.ok("api/logout"), {});
    assert.equal((await first.call("api/userConfig")).status, 401);
    assert.equal((await second.call("api/userConfig")).status, 200);
  });

  test('an expired token answers 401 "Session expired"', async () => {
    const user = await signIn(server);
    const db = new Database(path.join(server.dataDir, "quorvel.sqlite"));
    const hash = crypto.createHash("sha256").update(user.token).digest("hex");
    db.prepare("UPDATE sessions SET expires_at = 0 WHERE token_hash = ?").run(hash);
    db.close();
    assert.deepEqual(await user.call("api/userConfig"), { status: 401, body: { error: "Session expired" } });
  });

  test("tokens are stored hashed, never in the clear", async () => {
    const user = await signIn(server);
    const db = new Database(path.join(server.dataDir, "quorvel.sqlite"), { readonly: true });
    const stored = db.prepare("SELECT token_hash FROM sessions").pluck().all() as string[];
    const passwords = db
      .prepare("SELECT password_hash FROM users WHERE password_hash IS NOT NULL")
      .pluck()
      .all() as string[];
    db.close();
    assert.ok(!stored.includes(user.token));
    assert.ok(passwords.every((hash) => hash.startsWith("scrypt$") && !hash.includes(server.demoPassword)));
  });
});

describe("cross-origin requests", () => {
  const cases: [string, boolean][] = [
    ["app://main", true],
    ["http://127.0.0.1:5173", true],
    ["http://localhost:4173", true],
    ["https://example.com", false],
    ["http://127.0.0.1.example.com", false],
  ];
  for (const [origin, allowed] of cases) {
    test(`preflight from ${origin} is ${allowed ? "allowed" : "not allowed"}`, async () => {
      const response = await fetch(`${server.baseUrl}api/userConfig`, {
        method: "OPTIONS",
        headers: {
          Origin: origin,
          "Access-Control-Request-Method": "POST",
          "Access-Control-Request-Headers": "authorization, content-type, x-request-os",
        },
      });
      assert.equal(response.headers.get("access-control-allow-origin"), allowed ? origin : null);
      if (allowed) {
        assert.equal(
          response.headers.get("access-control-allow-headers"),
          "Authorization, Content-Type, X-Request-OS",
        );
        assert.equal(response.headers.get("access-control-allow-methods"), "POST");
      }
    });
  }
});

describe("failed sign-ins", () => {
  let limited: StartedServer;
  before(async () => {
    limited = await startServer({
      env: {
        LOCAL_SERVER_SIGN_IN_FREE_FAILURES: "2",
        LOCAL_SERVER_SIGN_IN_DELAY_SECONDS: "1",
        LOCAL_SERVER_SIGN_IN_LOCKOUT_FAILURES: "4",
        LOCAL_SERVER_SIGN_IN_LOCKOUT_SECONDS: "3",
      },
    });
  });
  after(() => limited.stop());
  afterEach(disconnectAll);

  const wrong = "not-the-password";
  const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

  // Each sign-in answers "ok" or the text of its refusal.
  const signIns: [string, (password?: string) => Promise<string>, string, (seconds: number) => string][] = [
    [
      "api/auth",
      async (password = limited.demoPassword) => {
        const answer = await post(limited, "api/auth", { email: limited.demoEmail, password });
        return answer.status === 200 ? "ok" : `${answer.status} ${answer.body.error}`;
      },
      "401 Invalid email or password",
      (seconds) => `429 Too many failed sign-ins; try again in ${seconds} s`,
    ],
    [
      "the support agent's sign-in",
      async (password = limited.agentPassword) => {
        try {
          (await connected(connect(limited.supportUrl, agentAuth(limited, password)))).socket.disconnect();
          return "ok";
        } catch (error) {
          return (error as Error).message;
        }
      },
      "Support authentication error: wrong agent name or password",
      (seconds) => `Support authentication error: too many failed sign-ins; try again in ${seconds} s`,
    ],
  ];

  for (const [name, attempt, refused, throttled] of signIns) {
    test(`${name}: a growing wait after the free failures, then a lock-out, and a success forgets them`, async () => {
      assert.equal(await attempt(wrong), refused);
      assert.equal(await attempt(wrong), refused);
      // Whatever the password, the next try has to wait a second...
      assert.equal(await attempt(), throttled(1));
      await sleep(1100);
      assert.equal(await attempt(wrong), refused);
      // ...the one after that two...
      assert.equal(await attempt(), throttled(2));
      await sleep(2100);
      assert.equal(await attempt(wrong), refused);
      // ...and the fourth failure in a row locks out for three seconds.
      assert.equal(await attempt(), throttled(3));
      await sleep(3100);
      assert.equal(await attempt(), "ok");
      assert.equal(await attempt(wrong), refused);
      assert.equal(await attempt(), "ok");
    });
  }

  /** An api/auth request sent from one of the loopback addresses. */
  function signInFrom(localAddress: string, email: string, password: string): Promise<number> {
    const url = new URL("api/auth", limited.baseUrl);
    return new Promise((resolve, reject) => {
      const request = http.request(
        url,
        { method: "POST", localAddress, headers: { "Content-Type": "application/json" } },
        (response) => {
          response.resume();
          response.on("end", () => resolve(response.statusCode ?? 0));
        },
      );
      request.on("error", reject);
      request.end(JSON.stringify({ email, password }));
    });
  }

  test("failures count against the address and against the account", async () => {
    const { demoEmail, demoPassword } = limited;
    assert.equal(await signInFrom("127.0.0.2", demoEmail, wrong), 401);
    assert.equal(await signInFrom("127.0.0.2", salesEmail, wrong), 401);
    // The address waits, for every account...
    assert.equal(await signInFrom("127.0.0.2", pendingEmail, demoPassword), 429);
    assert.equal(await signInFrom("127.0.0.3", demoEmail, wrong), 401);
    // ...and so does an account, from every address.
    assert.equal(await signInFrom("127.0.0.4", demoEmail, demoPassword), 429);
    assert.equal(await signInFrom("127.0.0.4", salesEmail, demoPassword), 200);
  });
});
