/**
 * A click at a point of the page, as the agent's pointer asks for it: to the topmost
 * element there, bubbling and cancelable. No press, release or context-menu event.
 */
export function clickAt(x: number, y: number, button: number): void {
  const target = document.elementFromPoint?.(x, y);
  if (!target) return;
  target.dispatchEvent(
    new MouseEvent("click", {
      bubbles: true,
      cancelable: true,
      view: window,
      clientX: x,
      clientY: y,
      button,
    }),
  );
}
