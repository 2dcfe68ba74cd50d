import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../toast/ToastProvider";
import { ToastView } from "../toast/ToastView";
import { useWelcomeLinkNotice, WELCOME_LINK_WHILE_SIGNED_IN } from "../useWelcomeLinkNotice";
import { onWelcomeLink, takeWelcomeToken, WELCOME_LINK_EVENT } from "./welcomeToken";

type Handler = (event: { event: string; payload: unknown }) => void;
let handlers: Handler[];
let stopped: number;
const deliver = (payload: unknown) => {
  for (const handler of handlers) handler({ event: WELCOME_LINK_EVENT, payload });
};

beforeEach(() => {
  handlers = [];
  stopped = 0;
  const bridge = {
    invoke: vi.fn(),
    shell: vi.fn(),
    listen: vi.fn((event: string, handler: Handler) => {
      expect(event).toBe(WELCOME_LINK_EVENT);
      handlers.push(handler);
      return () => {
        stopped++;
        handlers = handlers.filter((h) => h !== handler);
      };
    }),
  };
  Object.defineProperty(window, "__QUORVEL__", { value: bridge, configurable: true });
});
afterEach(() => {
  Reflect.deleteProperty(window, "__QUORVEL__");
  window.history.replaceState(null, "", "/");
});

function SignedIn() {
  useWelcomeLinkNotice();
  return <ToastView />;
}

describe("welcome token", () => {
  it("is taken out of the page address once, keeping the rest of the address", () => {
    window.history.replaceState(null, "", "/index.html?welcome=t0k3n&x=1");
    expect(takeWelcomeToken()).toBe("t0k3n");
    expect(window.location.search).toBe("?x=1");
    expect(takeWelcomeToken()).toBeNull();
  });

  it("arrives from links opened while the app runs; malformed events are ignored", async () => {
    const tokens: string[] = [];
    const stop = onWelcomeLink((token) => tokens.push(token));
    await vi.waitFor(() => expect(handlers).toHaveLength(1));
    for (const payload of [{ token: "first" }, { token: "" }, { token: 7 }, null, { token: "second" }])
      deliver(payload);
    expect(tokens).toEqual(["first", "second"]);
    stop();
    deliver({ token: "after" });
    expect(tokens).toEqual(["first", "second"]);
  });

  it("is not listened for once unsubscribed, even before the subscription completed", async () => {
    const stop = onWelcomeLink(() => {});
    stop();
    await vi.waitFor(() => expect(stopped).toBe(1));
    expect(handlers).toHaveLength(0);
  });

  it("opened while signed in is answered with a notice", async () => {
    render(
      <ToastProvider>
        <SignedIn />
      </ToastProvider>,
    );
    await vi.waitFor(() => expect(handlers).toHaveLength(1));
    act(() => deliver({ token: "t" }));
    expect(screen.getByRole("status").textContent).toContain(WELCOME_LINK_WHILE_SIGNED_IN);
  });
});
