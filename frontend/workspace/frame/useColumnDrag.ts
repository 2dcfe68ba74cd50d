import { type PointerEvent as ReactPointerEvent, useCallback } from "react";
import { followPointer } from "../../foundation/ui/followPointer";

/**
 * A column handle's drag. `begin` runs at the press: it measures what the drag depends on
 * (widths that the drag itself then changes) and answers the width for a pointer moved by
 * `dx`, which is applied at most once per animation frame and once more on release, when
 * `onEnd` gets the final width. The cursor shows column resizing and text selection is off
 * meanwhile.
 */
export function useColumnDrag(
  begin: () => (dx: number) => number,
  apply: (width: number) => void,
  onEnd: (width: number) => void,
) {
  return useCallback(
    (event: ReactPointerEvent) => {
      if (event.button !== 0) return;
      event.preventDefault();
      const widthAt = begin();
      const body = document.body.style;
      const saved = { cursor: body.cursor, userSelect: body.userSelect };
      body.cursor = "col-resize";
      body.userSelect = "none";
      let pending: number | null = null;
      let frame = 0;
      followPointer(
        event,
        (dx) => {
          pending = dx;
          if (frame) return;
          frame = requestAnimationFrame(() => {
            frame = 0;
            if (pending !== null) apply(widthAt(pending));
          });
        },
        (dx) => {
          cancelAnimationFrame(frame);
          body.cursor = saved.cursor;
          body.userSelect = saved.userSelect;
          const width = widthAt(dx);
          apply(width);
          onEnd(width);
        },
      );
    },
    [begin, apply, onEnd],
  );
}
