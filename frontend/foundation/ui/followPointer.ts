/**
 * Follows one pointer drag from a press: `onMove` with the distance from the press on
 * every move, `onEnd` once on release (or when the pointer is lost).
 */
export function followPointer(
  press: { clientX: number; clientY: number },
  onMove: (dx: number, dy: number) => void,
  onEnd: (dx: number, dy: number) => void,
): void {
  let last = { dx: 0, dy: 0 };
  const move = (event: PointerEvent) => {
    last = { dx: event.clientX - press.clientX, dy: event.clientY - press.clientY };
    onMove(last.dx, last.dy);
  };
  const end = (event: PointerEvent) => {
    window.removeEventListener("pointermove", move);
    window.removeEventListener("pointerup", end);
    window.removeEventListener("pointercancel", end);
    if (event.type === "pointerup")
      last = { dx: event.clientX - press.clientX, dy: event.clientY - press.clientY };
    onEnd(last.dx, last.dy);
  };
  window.addEventListener("pointermove", move);
  window.addEventListener("pointerup", end);
  window.addEventListener("pointercancel", end);
}
