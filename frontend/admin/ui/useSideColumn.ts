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
  // The column's width is taken when the divider is pressed.
  const begin = useCallback(() => {
    const start = column.current?.getBoundingClientRect().width || width;
    return (dx: number) => sideWidthOnDrag(start, dx);
  }, [width]);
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
  const onDividerPointerDown = useColumnDrag(begin, apply, end);
  return { width, columnRef: column, onDividerPointerDown };
}
