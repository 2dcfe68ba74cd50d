import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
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

let seen: ReturnType<typeof useSupport> | undefined;
function Reader() {
  seen = useSupport();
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
