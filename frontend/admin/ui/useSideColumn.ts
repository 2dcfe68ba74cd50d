import { useCallback, useRef, useState } from "react";
import { useColumnDrag } from "../../workspace/frame/useColumnDrag";
import { sideWidthOnDrag, storedSideWidth, storeSideWidth } from "./columnWidth";

/**
 * A right column whose divider drags its width: applied to the column while dragging,
 * stored under `key` on release.
 */
export function useSideColumn(key: string) {
  const [width, setWidth] = useState(() => storedSideWidth(key));
  const column = useRef<HTMLElement | null>(null);
  const start = useRef(width);
  const widthAt = useCallback((dx: number) => sideWidthOnDrag(start.current, dx), []);
  const apply = useCallback((next: number) => {
    if (column.current) column.current.style.width = `${next}px`;
  }, []);
  const end = useCallback(
    (next: number) => {
      setWidth(next);
      storeSideWidth(key, next);
    },
    [key],
  );
  const drag = useColumnDrag(widthAt, apply, end);
  const onDividerPointerDown = (event: React.PointerEvent) => {
    start.current = column.current?.getBoundingClientRect().width || width;
    drag(event);
  };
  return { width, columnRef: column, onDividerPointerDown };
}
