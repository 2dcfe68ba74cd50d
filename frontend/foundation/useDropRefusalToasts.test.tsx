import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FILE_DROP_REFUSED_EVENT } from "./nativeFileDrop";
import { ToastProvider } from "./toast/ToastProvider";
import { ToastView } from "./toast/ToastView";
import { refusalMessage, useDropRefusalToasts } from "./useDropRefusalToasts";

function Listener() {
  useDropRefusalToasts();
  return <ToastView />;
}

describe("drop refusal toasts", () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    [[{ name: "a.pdf", reason: "not a regular file" }], "Not added: a.pdf (not a regular file)"],
    [
      ["a", "b", "c", "d", "e"].map((name) => ({ name, reason: "r" })),
      "Not added: a (r), b (r), c (r) and 2 more",
    ],
  ])("names the refused files", (refused, message) => {
    expect(refusalMessage(refused)).toBe(message);
  });

  it("shows an error toast for a refusal raised where the drop happened", () => {
    vi.useFakeTimers();
    render(
      <ToastProvider>
        <Listener />
        <div data-testid="target" />
      </ToastProvider>,
    );
    act(() => {
      screen.getByTestId("target").dispatchEvent(
        new CustomEvent(FILE_DROP_REFUSED_EVENT, {
          bubbles: true,
          detail: [{ name: "huge.iso", reason: "the files of one drop may hold at most 64 MiB" }],
        }),
      );
      vi.advanceTimersByTime(20);
    });
    expect(
      screen.getByText("Not added: huge.iso (the files of one drop may hold at most 64 MiB)"),
    ).toBeTruthy();
  });
});
