import { type PointerEvent as ReactPointerEvent, type RefObject, useCallback, useRef, useState } from "react";
import { followPointer } from "../../foundation/ui/followPointer";
import { useWorkSpaceActions } from "../windows/useWorkSpace";
import type { FloatEntry } from "../windows/windowModel";
import { isBoxAction } from "./boxActions";
import { dragPosition, type Placement, resizeSize, type Size, spawnPlacement } from "./frameGeometry";

const viewport = (): Size => ({ width: window.innerWidth, height: window.innerHeight });

/**
 * A floating box's position and size. Dragging and resizing change only the element's
 * style while the pointer moves; the result is committed once, on release, to the
 * frame and to the box's entry (so a restored box comes back where it was).
 */
export function useFloatGeometry(entry: FloatEntry, element: RefObject<HTMLElement | null>) {
  const { focusFloat, updateFloat, getSpawnPoint } = useWorkSpaceActions();
  const [placement, setPlacement] = useState<Placement>(() => {
    const press = getSpawnPoint();
    return spawnPlacement(entry.kind, entry.initialPos, { x: press.clientX, y: press.clientY }, viewport());
  });
  const latest = useRef(placement);
  const [moving, setMoving] = useState<"drag" | "resize" | null>(null);

  const commit = useCallback(
    (next: Placement) => {
      latest.current = next;
      setPlacement(next);
      setMoving(null);
      updateFloat(entry.id, { initialPos: { ...next } });
    },
    [entry.id, updateFloat],
  );

  const startDrag = useCallback(
    (event: ReactPointerEvent) => {
      if (event.button !== 0 || isBoxAction(event.target)) return;
      focusFloat(entry.id);
      const start = latest.current;
      setMoving("drag");
      const at = (dx: number, dy: number) => dragPosition(start, start.w, dx, dy, viewport());
      followPointer(
        event,
        (dx, dy) => {
          // A transform moves the drawn box without laying anything out again.
          const position = at(dx, dy);
          if (element.current)
            element.current.style.transform = `translate(${position.x - start.x}px, ${position.y - start.y}px)`;
        },
        (dx, dy) => {
          const position = at(dx, dy);
          const style = element.current?.style;
          if (style) Object.assign(style, { transform: "", left: `${position.x}px`, top: `${position.y}px` });
          commit({ ...start, ...position });
        },
      );
    },
    [entry.id, element, focusFloat, commit],
  );

  const startResize = useCallback(
    (event: ReactPointerEvent) => {
      if (event.button !== 0) return;
      event.stopPropagation();
      focusFloat(entry.id);
      const start = latest.current;
      setMoving("resize");
      const at = (dx: number, dy: number) =>
        resizeSize({ width: start.w, height: start.h }, start, dx, dy, viewport());
      followPointer(
        event,
        (dx, dy) => {
          const size = at(dx, dy);
          if (!element.current) return;
          element.current.style.width = `${size.width}px`;
          element.current.style.height = `${size.height}px`;
        },
        (dx, dy) => {
          const size = at(dx, dy);
          commit({ ...start, w: size.width, h: size.height });
        },
      );
    },
    [entry.id, element, focusFloat, commit],
  );

  return { placement, moving, startDrag, startResize };
}
