import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SupportController, type SupportPorts } from "./supportController";
import { type Diagnostic, deriveSupport } from "./supportState";

// The session handlers against a fake connection and fake native commands: what is
// sent, what the native side is asked, and the state the readers see.

interface Harness {
  controller: SupportController;
  emitted: [string, Record<string, unknown>][];
  invoked: string[];
  clicks: [number, number, number][];
  ports: SupportPorts;
}

function harness(native: Record<string, (args?: Record<string, unknown>) => unknown> = {}): Harness {
  const emitted: Harness["emitted"] = [];
  const invoked: string[] = [];
  const clicks: Harness["clicks"] = [];
  const answers: Record<string, (args?: Record<string, unknown>) => unknown> = {
    native_support_available: () => true,
    native_support_create_offer: () => ({ description: { type: "offer", sdp: "v=0" } }),
    ...native,
  };
  const ports: SupportPorts = {
    connected: () => controller.state.connectionStatus === "connected",
    emit: (event, payload) => emitted.push([event, payload]),
    invoke: async (name, args) => {
      invoked.push(name);
      return answers[name]?.(args) ?? null;
    },
    now: () => 1234,
    clickAt: (x, y, button) => clicks.push([x, y, button]),
    viewport: () => ({ width: 1000, height: 500 }),
  };
  const controller = new SupportController(ports);
  return { controller, emitted, invoked, clicks, ports };
}

const diagnostic = (status: Diagnostic["status"], stage = "capture:stats"): Diagnostic => ({
  sessionId: "s1",
  side: "client",
  stage,
  status,
  message: `${stage} ${status}`,
  detail: null,
  likelyCause: null,
  timestampMs: 1,
});

/** A session that streams: accepted and its offer sent. */
async function sharing(h: Harness, sessionId = "s1") {
  h.controller.onConnect();
  await h.controller.onAccepted({ sessionId, iceServers: [] });
}

describe("requestSupport", () => {
  it("asks the server when connected, and not while a request is already under way", async () => {
    const h = harness();
    h.controller.onConnect();
    // Twice quickly: "requesting" does not block a second request.
    await Promise.all([h.controller.requestSupport(), h.controller.requestSupport()]);
    expect(h.emitted).toEqual([
      ["support:request", {}],
      ["support:request", {}],
    ]);
    expect(h.controller.state.session).toEqual({ status: "requesting" });
  });

  it.each([
    ["pending", (h: Harness) => h.controller.onRequested({ sessionId: "s1" })],
    // The offer is still being made.
    ["accepted", (h: Harness) => void h.controller.onAccepted({ sessionId: "s1" })],
    ["connecting", (h: Harness) => sharing(h)],
  ])("does nothing while the session is %s", async (status, reach) => {
    const h = harness(
      status === "accepted" ? { native_support_create_offer: () => new Promise(() => {}) } : {},
    );
    h.controller.onConnect();
    await reach(h);
    expect(h.controller.state.session?.status).toBe(status);
    h.emitted.length = 0;
    await h.controller.requestSupport();
    expect(h.emitted).toEqual([]);
  });

  it.each<[string, { connected?: boolean; available?: () => unknown }, string, string[]]>([
    ["not connected", { connected: false }, "Support connection is not ready", []],
    [
      "no native streaming here",
      { available: () => false },
      "Native application-window support streaming is only available on Windows clients.",
      ["native_support_available", "native_support_stop"],
    ],
    [
      "the availability call failing",
      {
        available: () => {
          throw "desktop shell is not available here";
        },
      },
      "desktop shell is not available here",
      ["native_support_available", "native_support_stop"],
    ],
  ])("refuses when %s, with its error text", async (_, setup, error, invoked) => {
    const h = harness({ native_support_available: setup.available ?? (() => true) });
    if (setup.connected !== false) h.controller.onConnect();
    await h.controller.requestSupport();
    expect(h.controller.state.error).toBe(error);
    expect(h.controller.state.session).toBeNull();
    expect(h.emitted).toEqual([]);
    expect(h.invoked).toEqual(invoked);
  });
});

describe("a session's events", () => {
  it("accepted: makes the native offer, sends it and starts sharing; earlier failures no longer count", async () => {
    const h = harness();
    h.controller.onNativeStatus(diagnostic("failed", "encoder:failed"));
    await sharing(h);
    expect(h.emitted).toEqual([
      ["support:offer", { sessionId: "s1", description: { type: "offer", sdp: "v=0" } }],
    ]);
    expect(h.controller.state.session).toMatchObject({ sessionId: "s1", status: "connecting" });
    expect(deriveSupport(h.controller.state)).toEqual({
      failedDiagnostic: null,
      sharingActive: true,
      pending: false,
    });
  });

  it("accepted with a failing offer: reports it, ends the session with the reason and stays failed", async () => {
    const h = harness({
      native_support_create_offer: () => {
        throw new Error("Native support state is locked");
      },
    });
    await sharing(h);
    expect(h.emitted).toEqual([["support:end", { sessionId: "s1", reason: "native-capture-failed" }]]);
    expect(h.invoked).toContain("native_support_stop");
    const { state } = h.controller;
    expect(state.error).toBe("Native support state is locked");
    expect(state.session).toMatchObject({ status: "failed", failedDiagnosticVisible: true });
    expect(deriveSupport(state).failedDiagnostic).toMatchObject({
      stage: "capture:failed",
      side: "client",
      timestampMs: 1234,
      likelyCause: "Native app-window capture failed on the client machine",
    });
    expect(deriveSupport(state).pending).toBe(true);
  });

  it("keeps only the newest 100 diagnostics", () => {
    const h = harness();
    for (let i = 0; i < 100; i++) h.controller.onNativeStatus({ ...diagnostic("ok"), timestampMs: i });
    h.controller.onDiagnostic({ ...diagnostic("ok"), timestampMs: 100 });
    const stamps = h.controller.state.nativeEvents.map((d) => d.timestampMs);
    expect(stamps).toHaveLength(100);
    expect([stamps[0], stamps[99]]).toEqual([100, 1]);
  });

  it.each([
    [{ ...diagnostic("failed"), likelyCause: "cause" }, "cause"],
    [diagnostic("failed", "media:first-frame-received-timeout"), "media:first-frame-received-timeout failed"],
    [{ ...diagnostic("failed"), message: "" }, "Support diagnostic failure"],
    [diagnostic("warning"), ""],
  ])("a server diagnostic %o sets the error %j", (record, error) => {
    const h = harness();
    h.controller.onDiagnostic(record);
    expect(h.controller.state.error).toBe(error);
  });

  it("gives a failed diagnostic the front end's likely cause by its stage", () => {
    const h = harness();
    h.controller.onDiagnostic(diagnostic("failed", "media:first-frame-received-timeout"));
    expect(deriveSupport(h.controller.state).failedDiagnostic?.likelyCause).toBe(
      "Video stream connected but no frames were received",
    );
  });

  it("relays a native candidate only once the session has an id", async () => {
    const h = harness();
    const candidate = { candidate: "candidate:1", sdpMid: "0", sdpMLineIndex: 0, usernameFragment: null };
    h.controller.onConnect();
    await h.controller.requestSupport();
    h.controller.onNativeCandidate(candidate);
    expect(h.emitted.filter(([event]) => event === "support:ice-candidate")).toEqual([]);
    h.controller.onRequested({ sessionId: "s1" });
    h.controller.onNativeCandidate(candidate);
    expect(h.emitted.at(-1)).toEqual(["support:ice-candidate", { sessionId: "s1", candidate }]);
  });

  it.each([
    [
      "answer",
      "onAnswer",
      "native_support_set_answer",
      { description: {} },
      "Unable to connect native support stream",
    ],
    [
      "candidate",
      "onRemoteCandidate",
      "native_support_add_ice_candidate",
      { candidate: {} },
      "Unable to add native ICE candidate",
    ],
  ] as const)(
    "a remote %s the native side refuses sets its error text",
    async (_, handler, command, payload, fallback) => {
      const h = harness({
        [command]: () => {
          throw {};
        },
      });
      await h.controller[handler](payload);
      expect(h.invoked).toEqual([command]);
      expect(h.controller.state.error).toBe(fallback);
    },
  );

  it("a server error clears a session that was only being requested", async () => {
    const h = harness();
    h.controller.onConnect();
    await h.controller.requestSupport();
    h.controller.onError({});
    expect([h.controller.state.error, h.controller.state.session]).toEqual(["Support session error", null]);
    h.controller.onRequested({ sessionId: "s1" });
    h.controller.onError({ error: "busy" });
    expect([h.controller.state.error, h.controller.state.session?.status]).toEqual(["busy", "pending"]);
  });

  it("stopSharing tells the server, stops the native side and forgets the session", async () => {
    const h = harness();
    await sharing(h);
    h.controller.onNativeStatus(diagnostic("failed"));
    h.emitted.length = 0;
    h.controller.stopSharing();
    expect(h.emitted).toEqual([["support:end", { sessionId: "s1" }]]);
    expect(h.invoked.at(-1)).toBe("native_support_stop");
    expect([h.controller.state.session, h.controller.state.nativeEvents]).toEqual([null, []]);
  });
});

describe("the end of a session", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ["none", null],
    ["before the end", "ended"],
    // A failure the stopping native side reports still keeps the session shown.
    ["after the end", "ended"],
  ])("with a failed diagnostic seen %s, ten seconds later the session is %s", async (failed, after) => {
    const h = harness();
    await sharing(h);
    if (failed === "before the end") h.controller.onNativeStatus(diagnostic("failed"));
    h.controller.onEnded({ sessionId: "s1", reason: "agent-ended" });
    expect(h.invoked.at(-1)).toBe("native_support_stop");
    expect(h.controller.state.session).toMatchObject({
      sessionId: "s1",
      status: "ended",
      reason: "agent-ended",
    });
    vi.advanceTimersByTime(5_000);
    if (failed === "after the end") h.controller.onNativeStatus(diagnostic("failed"));
    vi.advanceTimersByTime(4_999);
    expect(h.controller.state.session?.status).toBe("ended");
    vi.advanceTimersByTime(1);
    expect(h.controller.state.session?.status ?? null).toBe(after);
  });

  it("a second end restarts the ten seconds; stopSharing cancels them", async () => {
    const h = harness();
    await sharing(h);
    h.controller.onEnded({});
    vi.advanceTimersByTime(6_000);
    h.controller.onEnded({});
    vi.advanceTimersByTime(6_000);
    expect(h.controller.state.session?.status).toBe("ended");
    vi.advanceTimersByTime(4_000);
    expect(h.controller.state.session).toBeNull();

    await sharing(h);
    h.controller.onEnded({});
    h.controller.stopSharing();
    await h.controller.requestSupport();
    vi.advanceTimersByTime(10_000);
    expect(h.controller.state.session?.status).toBe("requesting");
  });
});

describe("sessions that cannot wipe or orphan each other", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // The server answers the end a client sends with "support:ended" to that client too.
  it("the end timer of a stopped session leaves a newer one alone", async () => {
    const h = harness();
    await sharing(h, "s1");
    h.controller.stopSharing();
    h.controller.onEnded({ sessionId: "s1", status: "ended" });
    vi.advanceTimersByTime(4_000);
    await h.controller.requestSupport();
    await h.controller.onAccepted({ sessionId: "s2", iceServers: [] });
    const stops = h.invoked.filter((name) => name === "native_support_stop").length;
    vi.advanceTimersByTime(10_000);
    expect(h.controller.state.session).toMatchObject({ sessionId: "s2", status: "connecting" });
    expect(h.invoked.filter((name) => name === "native_support_stop")).toHaveLength(stops);
  });

  it("a late end of an older session changes nothing of the current one", async () => {
    const h = harness();
    await sharing(h, "s2");
    h.invoked.length = 0;
    h.controller.onEnded({ sessionId: "s1", status: "ended" });
    vi.advanceTimersByTime(10_000);
    expect(h.controller.state.session).toMatchObject({ sessionId: "s2", status: "connecting" });
    expect(h.invoked).toEqual([]);
  });

  // The offer is still being made when the session ends; what it brings back is for a
  // session that is over.
  it.each([
    ["the user stops", "made", (h: Harness): void => h.controller.stopSharing(), null],
    ["the user stops", "failing", (h: Harness): void => h.controller.stopSharing(), null],
    ["the server ends it", "made", (h: Harness): void => h.controller.onEnded({ sessionId: "s1" }), "ended"],
    [
      "the server ends it",
      "failing",
      (h: Harness): void => h.controller.onEnded({ sessionId: "s1" }),
      "ended",
    ],
    [
      "a newer session is accepted",
      "made",
      (h: Harness): void => void h.controller.onAccepted({ sessionId: "s2", iceServers: [] }),
      "connecting",
    ],
  ] as const)(
    "%s while the offer is %s: nothing is sent for it and the session stays as it is",
    async (_, outcome, end, status) => {
      let settle: (ok: boolean) => void = () => {};
      const first = new Promise((resolve, reject) => {
        settle = (ok) =>
          ok ? resolve({ description: { type: "offer", sdp: "v=first" } }) : reject("not active");
      });
      let offers = 0;
      const h = harness({
        native_support_create_offer: () =>
          ++offers === 1 ? first : { description: { type: "offer", sdp: "v=second" } },
      });
      h.controller.onConnect();
      const accepted = h.controller.onAccepted({ sessionId: "s1", iceServers: [] });
      end(h);
      await Promise.resolve();
      const sent = h.emitted.length;
      settle(outcome === "made");
      await accepted;
      expect(h.emitted.slice(sent)).toEqual([]);
      expect(h.emitted.some(([, payload]) => payload.description && payload.sessionId === "s1")).toBe(false);
      expect(h.controller.state.session?.status ?? null).toBe(status);
      expect(h.controller.state.error).toBe("");
    },
  );
});

describe("malformed payloads", () => {
  it.each([null, "text", 42, [], {}, { stage: "x", status: "broken", message: "m" }, { status: "failed" }])(
    "a diagnostic %j is refused, and later ones still count",
    (payload) => {
      const h = harness();
      h.controller.onDiagnostic(payload);
      h.controller.onNativeStatus(payload);
      expect(h.controller.state.nativeEvents).toEqual([]);
      expect(h.controller.state.error).toBe("");
      h.controller.onDiagnostic(diagnostic("failed", "encoder:failed"));
      expect(deriveSupport(h.controller.state).failedDiagnostic?.stage).toBe("encoder:failed");
    },
  );
});

describe("the agent's pointer", () => {
  it.each([
    [{ x: 0.5, y: 0.25 }, 0.5, 0.25],
    [{ x: 1.7, y: -3 }, 1, 0],
    [{ x: "0.5", y: null }, 0, 0],
    [{ x: Number.NaN }, 0, 0],
  ])("a move to %o is drawn at (%d, %d)", async (point, x, y) => {
    const h = harness();
    await sharing(h);
    h.controller.onPointerMove({ sessionId: "s1", ...point });
    expect(h.controller.pointers.state.agentCursor).toEqual({ x, y, visible: true, clickedAt: 0 });
  });

  it.each([
    [{ x: 1.7, y: 0.5 }, [1000, 250, 0]],
    [{ x: 0.1234, y: "top", button: "right" }, [123, 0, 2]],
    [{ x: 0.5, y: 0.5, button: "middle" }, [500, 250, 0]],
  ])("a click at %o lands at %o (x, y, button) in CSS pixels", async (point, click) => {
    const h = harness();
    await sharing(h);
    h.controller.onPointerClick({ sessionId: "s1", ...point });
    expect(h.clicks).toEqual([click]);
    expect(h.controller.pointers.state.agentCursor.clickedAt).toBe(1234);
  });

  it("ignores events of another session and events while not sharing", async () => {
    const h = harness();
    h.controller.onPointerClick({ sessionId: "s1", x: 0.5, y: 0.5 });
    await sharing(h);
    h.controller.onPointerMove({ sessionId: "other", x: 0.5, y: 0.5 });
    h.controller.onPointerClick({ sessionId: "other", x: 0.5, y: 0.5 });
    expect(h.clicks).toEqual([]);
    expect(h.controller.pointers.state.agentCursor.visible).toBe(false);
    // No session id at all is taken as this session's.
    h.controller.onPointerMove({ x: 0.5, y: 0.5 });
    expect(h.controller.pointers.state.agentCursor.visible).toBe(true);
    // Ending hides both pointers.
    h.controller.onClientPointer(10, 20);
    h.controller.onEnded({});
    expect([
      h.controller.pointers.state.agentCursor.visible,
      h.controller.pointers.state.clientCursor.visible,
    ]).toEqual([false, false]);
  });
});
