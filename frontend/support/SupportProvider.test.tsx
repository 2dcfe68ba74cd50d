import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { SupportOverlays } from "./SupportOverlays";
import { SupportProvider } from "./SupportProvider";
import { SUPPORT_SERVER_KEY } from "./supportAddress";
import { useSupport } from "./useSupport";

// The provider's connection: where it goes, with which options, and that its events reach
// the state. The handlers themselves are supportController.test.ts's.

type Handler = (payload?: unknown) => void;
const fakeSocket = vi.hoisted(() => ({
  handlers: new Map<string, Handler>(),
  connected: false,
  on(event: string, handler: Handler) {
    this.handlers.set(event, handler);
  },
  emit: vi.fn(),
  connect: vi.fn(),
  disconnect: vi.fn(),
  removeAllListeners: vi.fn(),
}));
const io = vi.hoisted(() => vi.fn(() => fakeSocket));
vi.mock("socket.io-client", () => ({ io }));
// The native side as the desktop shell answers it: an offer for every session.
vi.mock("../foundation/bridge", async (original) => ({
  ...(await original<typeof import("../foundation/bridge")>()),
  invoke: async (name: string) =>
    name === "native_support_create_offer" ? { description: { type: "offer", sdp: "v=0" } } : null,
  listen: async () => () => {},
}));

let seen: ReturnType<typeof useSupport> | undefined;
let readerRenders = 0;
function Reader() {
  seen = useSupport();
  readerRenders += 1;
  return null;
}

beforeEach(() => {
  localStorage.clear();
  fakeSocket.handlers.clear();
  vi.clearAllMocks();
});
afterEach(() => localStorage.clear());

it("connects to the deployment's support server as this environment, installation and user", () => {
  localStorage.setItem(SUPPORT_SERVER_KEY, "http://127.0.0.1:7301/");
  localStorage.setItem("systemEnv", "local");
  localStorage.setItem("stavikMachineId", "install-1");
  localStorage.setItem("localAccessToken", "token-1");
  const { unmount } = render(
    <SupportProvider>
      <Reader />
    </SupportProvider>,
  );
  expect(io).toHaveBeenCalledWith("http://127.0.0.1:7301/", {
    path: "/socket.io/",
    transports: ["websocket"],
    withCredentials: false,
    reconnection: true,
    reconnectionAttempts: Number.POSITIVE_INFINITY,
    reconnectionDelay: 1000,
    reconnectionDelayMax: 10_000,
    auth: { environment: "local", hardware: "install-1", token: "token-1" },
    autoConnect: false,
  });
  expect(fakeSocket.connect).toHaveBeenCalled();
  expect(seen?.connectionStatus).toBe("idle");
  act(() => fakeSocket.handlers.get("connect")?.());
  act(() => fakeSocket.handlers.get("support:presence")?.({ online: 1 }));
  expect([seen?.connectionStatus, seen?.agentOnline]).toEqual(["connected", true]);
  unmount();
  expect(fakeSocket.disconnect).toHaveBeenCalled();
});

it("without a support server, stays idle and says so when asked for support", async () => {
  render(
    <SupportProvider>
      <Reader />
    </SupportProvider>,
  );
  expect(io).not.toHaveBeenCalled();
  await act(async () => seen?.requestSupport());
  expect([seen?.connectionStatus, seen?.error]).toEqual(["idle", "Support connection is not ready"]);
});

// Pointers move many times a second while the window is shared: only the overlays that
// draw them redraw, not the app body that reads the session.
it("a pointer move redraws the overlays, not the app that reads the session", async () => {
  localStorage.setItem(SUPPORT_SERVER_KEY, "http://127.0.0.1:7301/");
  const { container, unmount } = render(
    <SupportProvider>
      <Reader />
      <SupportOverlays />
    </SupportProvider>,
  );
  act(() => fakeSocket.handlers.get("connect")?.());
  await act(async () => fakeSocket.handlers.get("support:accepted")?.({ sessionId: "s1", iceServers: [] }));
  expect(seen?.sharingActive).toBe(true);
  const before = readerRenders;
  for (let step = 1; step <= 20; step++)
    act(() => fakeSocket.handlers.get("support:pointer-move")?.({ sessionId: "s1", x: step / 40, y: 0.5 }));
  act(() => {
    window.dispatchEvent(new MouseEvent("pointermove", { clientX: 30, clientY: 40 }));
  });
  expect(readerRenders).toBe(before);
  const lefts = [...container.querySelectorAll<HTMLElement>(".os-support-cursor")].map((c) => c.style.left);
  expect(lefts.sort()).toEqual(["30px", "50vw"]);
  unmount();
});
