import { act, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "./ToastProvider";
import { ToastView } from "./ToastView";
import { useToast } from "./useToast";

function Trigger({ message, variant }: { message: unknown; variant?: "success" | "warning" }) {
  const { showToast } = useToast();
  return (
    <button type="button" onClick={() => showToast(message, variant)}>
      show
    </button>
  );
}

function renderToasts(message: unknown, variant?: "success" | "warning") {
  render(
    <ToastProvider>
      <Trigger message={message} variant={variant} />
      <ToastView />
    </ToastProvider>,
  );
  return () => act(() => screen.getByRole("button", { name: "show" }).click());
}

const strip = () => document.querySelector(".os-toast");

describe("toasts", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("fades in after 16 ms, stays 4 s, and is removed 350 ms after fading out", () => {
    const show = renderToasts("Server unreachable");
    show();
    expect(strip()?.textContent).toBe("Server unreachable");
    expect(strip()?.className).toBe("os-toast os-toast--error");
    act(() => vi.advanceTimersByTime(16));
    expect(strip()?.classList.contains("os-toast--visible")).toBe(true);
    act(() => vi.advanceTimersByTime(3999));
    expect(strip()?.classList.contains("os-toast--visible")).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(strip()?.classList.contains("os-toast--visible")).toBe(false);
    act(() => vi.advanceTimersByTime(349));
    expect(strip()).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(strip()).toBeNull();
  });

  it("replaces the first of two toasts 1 s apart at once and keeps the second 4 s", () => {
    render(
      <ToastProvider>
        <Trigger message="first" />
        <Trigger message="second" variant="success" />
        <ToastView />
      </ToastProvider>,
    );
    const [first, second] = screen.getAllByRole("button", { name: "show" });
    act(() => first?.click());
    act(() => vi.advanceTimersByTime(1000));
    act(() => second?.click());
    expect(strip()?.textContent).toBe("second");
    expect(strip()?.classList.contains("os-toast--success")).toBe(true);
    act(() => vi.advanceTimersByTime(16 + 3999));
    expect(strip()?.classList.contains("os-toast--visible")).toBe(true);
    act(() => vi.advanceTimersByTime(1 + 350));
    expect(strip()).toBeNull();
  });

  it.each([
    [404, "404"],
    [new Error("disk full"), "Error: disk full"],
    [null, "null"],
  ])("shows the text form of a non-text message (%s)", (message, text) => {
    const show = renderToasts(message, "warning");
    show();
    expect(strip()?.textContent).toBe(text);
  });

  it("refuses useToast outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useToast())).toThrow("useToast must be used inside <ToastProvider>");
  });
});
