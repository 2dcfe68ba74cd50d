import { type PointerEvent as ReactPointerEvent, useCallback } from "react";
import type { DragDescription } from "./dragDescription";
import { useLotDrag } from "./useLotDrag";

export interface DragSourceOptions {
  /**
   * Pixels the pointer must move with the button held before the drag starts. 0 (drag
   * handles) starts it at the press; a row that is also pressed to open something uses a
   * few pixels, so a plain click stays a click.
   */
  threshold?: number;
}

export type DragSourceProps = { onPointerDown: (event: ReactPointerEvent) => void };

// The click that ends a drag started on a clickable row is not a click on that row.
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  window.addEventListener("click", swallow, { capture: true, once: true });
  const release = () => setTimeout(() => window.removeEventListener("click", swallow, { capture: true }), 0);
  window.addEventListener("pointerup", release, { once: true });
  window.addEventListener("pointercancel", release, { once: true });
}

/**
 * Makes elements drag sources: spread the returned props on the handle (or row). The
 * description is taken when the drag starts, so it reads the row as it is then.
 */
export function useDragSource(): (
  describe: () => DragDescription,
  options?: DragSourceOptions,
) => DragSourceProps {
  const { startDrag } = useLotDrag();
  return useCallback(
    (describe, { threshold = 0 } = {}) => ({
      onPointerDown: (event) => {
        if (event.button !== 0) return;
        if (threshold <= 0) {
          // A handle press is the drag: no text selection, no focus move.
          event.preventDefault();
          startDrag(describe());
          return;
        }
        const startX = event.clientX;
        const startY = event.clientY;
        const onMove = (move: PointerEvent) => {
          if (Math.hypot(move.clientX - startX, move.clientY - startY) < threshold) return;
          stop();
          swallowNextClick();
          startDrag(describe());
        };
        const stop = () => {
          window.removeEventListener("pointermove", onMove);
          window.removeEventListener("pointerup", stop);
          window.removeEventListener("pointercancel", stop);
        };
        window.addEventListener("pointermove", onMove);
        window.addEventListener("pointerup", stop);
        window.addEventListener("pointercancel", stop);
      },
    }),
    [startDrag],
  );
}
