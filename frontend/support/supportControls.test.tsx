import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SupportButtons } from "./SupportButtons";
import { SUPPORT_CURSOR_PATH, SupportCursor } from "./SupportCursor";
import { SupportOverlays } from "./SupportOverlays";
import { SupportContext, type SupportContextValue, SupportPointersContext } from "./supportContext";
import { hiddenPointers, PointerStore, type SupportPointers } from "./supportPointers";
import { type Diagnostic, deriveSupport, initialSupportState, type SupportState } from "./supportState";
import { useSupport } from "./useSupport";

// The overlays and buttons drawn from a given support state.

function supportValue(state: Partial<SupportState> = {}, actions: Partial<SupportContextValue> = {}) {
  const full = { ...initialSupportState, ...state };
  return { ...full, ...deriveSupport(full), requestSupport: vi.fn(), stopSharing: vi.fn(), ...actions };
}

function withSupport(value: SupportContextValue, children: ReactNode) {
  return <SupportContext.Provider value={value}>{children}</SupportContext.Provider>;
}

const sharing = { session: { status: "connecting" as const, sessionId: "s1" } };
const failed: Diagnostic = {
  sessionId: "s1",
  side: "client",
  stage: "encoder:failed",
  status: "failed",
  message: "Native frame encode failed",
  timestampMs: 1,
};

describe("SupportCursor", () => {
  it("puts the arrow's tip on the point, above everything, never in the way", () => {
    const { container } = render(<SupportCursor x={10} y="50vh" colour="#bfdbfe" clicked />);
    const box = container.firstElementChild as HTMLElement;
    expect(box.style).toMatchObject({
      position: "fixed",
      left: "10px",
      top: "50vh",
      zIndex: "2147483647",
      pointerEvents: "none",
      transform: "translate(-1px, -1px)",
      filter: "drop-shadow(0 1px 2px rgba(0,0,0,0.35))",
    });
    const pulse = box.querySelector(".os-support-cursor__pulse") as HTMLElement;
    expect(pulse.style).toMatchObject({
      left: "-8px",
      top: "-8px",
      width: "22px",
      height: "22px",
      opacity: "0.5",
    });
    expect(pulse.style.border).toBe("2px solid rgb(23, 23, 23)");
    // The pulse comes first, so the arrow is drawn over it.
    expect(box.firstElementChild).toBe(pulse);
    const svg = box.querySelector("svg") as SVGElement;
    expect([svg.getAttribute("width"), svg.getAttribute("height"), svg.getAttribute("viewBox")]).toEqual([
      "22",
      "22",
      "0 0 24 24",
    ]);
    const path = svg.querySelector("path") as SVGPathElement;
    expect(
      ["d", "fill", "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin"].map((a) =>
        path.getAttribute(a),
      ),
    ).toEqual([SUPPORT_CURSOR_PATH, "#bfdbfe", "#171717", "2", "round", "round"]);
  });

  it("draws no pulse unless clicked, and can sit in a positioned ancestor", () => {
    const { container } = render(<SupportCursor x={0} y={0} colour="#fff" fixed={false} />);
    expect((container.firstElementChild as HTMLElement).style.position).toBe("absolute");
    expect(container.querySelector(".os-support-cursor__pulse")).toBeNull();
  });
});

describe("SupportOverlays", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const overlays = (state: Partial<SupportState>, pointers: Partial<SupportPointers> = {}) => {
    const store = new PointerStore();
    store.update({ ...hiddenPointers, ...pointers });
    return withSupport(
      supportValue(state),
      <SupportPointersContext.Provider value={store}>
        <SupportOverlays />
      </SupportPointersContext.Provider>,
    );
  };

  it("hides the system pointer and draws both pointers only while sharing", () => {
    const visible = {
      clientCursor: { x: 30, y: 40, visible: true },
      agentCursor: { x: 0.5, y: 0.5, visible: true, clickedAt: 0 },
    };
    const { container, rerender } = render(overlays({ session: { status: "pending" } }, visible));
    expect(container.innerHTML).toBe("");
    rerender(overlays(sharing, visible));
    expect(container.querySelector("style")?.textContent).toBe("* { cursor: none !important; }");
    const [user, agent] = [...container.querySelectorAll<HTMLElement>(".os-support-cursor")] as [
      HTMLElement,
      HTMLElement,
    ];
    expect([user.style.left, user.style.top, user.querySelector("path")?.getAttribute("fill")]).toEqual([
      "30px",
      "40px",
      "#ffffff",
    ]);
    // The centre of the viewport, whatever its size.
    expect([agent.style.left, agent.style.top, agent.querySelector("path")?.getAttribute("fill")]).toEqual([
      "50vw",
      "50vh",
      "#bfdbfe",
    ]);
    rerender(overlays(sharing, { clientCursor: { x: 30, y: 40, visible: false } }));
    expect(container.querySelectorAll(".os-support-cursor")).toHaveLength(0);
    rerender(overlays({}));
    expect(container.querySelector("style")).toBeNull();
  });

  it("pulses for 450 ms after an agent click; a later click restarts it, a move ends it", () => {
    vi.setSystemTime(10_000);
    const agentAt = (clickedAt: number) =>
      overlays(sharing, { agentCursor: { x: 0.1, y: 0.1, visible: true, clickedAt } });
    const pulse = () => document.querySelector(".os-support-cursor__pulse");
    const { rerender } = render(agentAt(10_000));
    expect(pulse()).not.toBeNull();
    act(() => vi.advanceTimersByTime(300));
    rerender(agentAt(10_300));
    act(() => vi.advanceTimersByTime(300));
    expect(pulse()).not.toBeNull();
    act(() => vi.advanceTimersByTime(150));
    expect(pulse()).toBeNull();
    rerender(agentAt(10_750));
    expect(pulse()).not.toBeNull();
    rerender(agentAt(0));
    expect(pulse()).toBeNull();
  });
});

describe("SupportButtons", () => {
  it.each([
    ["nothing under way", {}, null],
    ["a request waiting", { session: { status: "pending" as const } }, "Pending Support"],
    ["an offer being made", { session: { status: "accepted" as const } }, "Pending Support"],
    ["sharing", sharing, "Support Active"],
    ["a failed diagnostic while sharing", { ...sharing, nativeEvents: [failed] }, "Support Failed"],
    [
      "a failed diagnostic after the end",
      { session: { status: "ended" as const }, nativeEvents: [failed] },
      "Support Failed",
    ],
  ])("with %s shows its label, which ends the session", (_, state, label) => {
    const stopSharing = vi.fn();
    const { container } = render(withSupport(supportValue(state, { stopSharing }), <SupportButtons />));
    if (label === null) {
      expect(container.innerHTML).toBe("");
      return;
    }
    fireEvent.click(screen.getByRole("button", { name: label }));
    expect(stopSharing).toHaveBeenCalledTimes(1);
  });

  it("shows only the red error button when an error is set and nothing is under way", () => {
    const stopSharing = vi.fn();
    render(
      withSupport(
        supportValue({ error: "Support connection is not ready" }, { stopSharing }),
        <SupportButtons />,
      ),
    );
    const button = screen.getByRole("button");
    expect(button.textContent).toBe("Support Error");
    expect(button.className).toContain("os-support-btn--error");
    fireEvent.mouseEnter(button.parentElement as HTMLElement);
    expect(screen.getByRole("tooltip").textContent).toBe("Support connection is not ready");
    fireEvent.click(button);
    expect(stopSharing).not.toHaveBeenCalled();
  });
});

function SupportReader() {
  useSupport();
  return null;
}

it("useSupport outside the provider fails with its own text", () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  expect(() => render(<SupportReader />)).toThrow("useSupport must be used inside SupportProvider");
  vi.restoreAllMocks();
});
