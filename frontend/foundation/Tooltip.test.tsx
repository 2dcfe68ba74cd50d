import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { Tooltip } from "./Tooltip";

describe("Tooltip", () => {
  it.each([
    ["no content", { content: undefined }],
    ["empty content", { content: "" }],
    ["disabled", { content: "Close", disabled: true }],
  ])("with %s renders only the wrapped content and never opens", (_, props) => {
    const { container } = render(
      <Tooltip {...props}>
        <button type="button">x</button>
      </Tooltip>,
    );
    expect(container.innerHTML).toBe('<button type="button">x</button>');
    fireEvent.mouseEnter(screen.getByRole("button"));
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  it("opens on hover with placement and position classes, closes on leave", () => {
    render(
      <Tooltip content="Close" placement="bottom" position="right">
        <button type="button">x</button>
      </Tooltip>,
    );
    const anchor = screen.getByRole("button").parentElement as HTMLElement;
    fireEvent.mouseEnter(anchor);
    expect(screen.getByRole("tooltip").textContent).toBe("Close");
    expect(screen.getByRole("tooltip").className).toContain("os-tooltip__label--bottom");
    expect(screen.getByRole("tooltip").className).toContain("os-tooltip__label--right");
    fireEvent.mouseLeave(anchor);
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  it("with trigger click toggles without passing the click on, and closes on a press outside", () => {
    const outerClick = vi.fn();
    render(
      // biome-ignore lint/a11y/useKeyWithClickEvents: test scaffold catching bubbling clicks
      // biome-ignore lint/a11y/noStaticElementInteractions: test scaffold catching bubbling clicks
      <div onClick={outerClick}>
        <Tooltip content="Details" trigger="click">
          <button type="button">i</button>
        </Tooltip>
        <span>elsewhere</span>
      </div>,
    );
    act(() => screen.getByRole("button").click());
    expect(screen.getByRole("tooltip").textContent).toBe("Details");
    expect(outerClick).not.toHaveBeenCalled();
    act(() => screen.getByRole("button").click());
    expect(screen.queryByRole("tooltip")).toBeNull();
    act(() => screen.getByRole("button").click());
    fireEvent.pointerDown(screen.getByText("elsewhere"));
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  describe("when its anchor goes away under a still pointer", () => {
    // jsdom lays nothing out: the test says what is at any point.
    let atPoint: Element | null = null;
    const hitTest = vi.fn((_x: number, _y: number) => atPoint);
    beforeAll(() =>
      Object.defineProperty(document, "elementFromPoint", { value: hitTest, configurable: true }),
    );
    afterAll(() => Reflect.deleteProperty(document, "elementFromPoint"));
    afterEach(() => hitTest.mockClear());

    const open = (trigger: "hover" | "click") => {
      render(
        <Tooltip content="Settings" trigger={trigger}>
          <button type="button">logo</button>
        </Tooltip>,
      );
      const button = screen.getByRole("button");
      atPoint = button;
      if (trigger === "hover") fireEvent.mouseEnter(button, { clientX: 12, clientY: 8 });
      else act(() => button.click());
      expect(screen.getByRole("tooltip")).toBeTruthy();
    };

    it.each(["hover", "click"] as const)(
      "a %s tooltip closes once a screen covers its anchor",
      async (trigger) => {
        open(trigger);
        // Changes that leave the anchor where the user sees it keep the tooltip.
        act(() => document.body.append(document.createElement("span")));
        await waitFor(() => expect(hitTest).toHaveBeenCalled());
        expect(screen.getByRole("tooltip")).toBeTruthy();

        const screenOver = document.createElement("div");
        atPoint = screenOver;
        act(() => document.body.append(screenOver));
        await waitFor(() => expect(screen.queryByRole("tooltip")).toBeNull());
        if (trigger === "hover") expect(hitTest).toHaveBeenLastCalledWith(12, 8);
      },
    );
  });
});
