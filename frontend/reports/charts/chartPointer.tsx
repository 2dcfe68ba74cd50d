import { type MouseEvent, type ReactNode, useMemo, useState } from "react";
import type { Size } from "./cartesianGeometry";

export interface Point {
  x: number;
  y: number;
}

export interface PointerHandlers {
  onMouseMove: (event: MouseEvent<SVGSVGElement>) => void;
  onMouseLeave: () => void;
}

/** The pointer over a chart's drawing, in its own pixels, or null when it is elsewhere. */
export function useChartPointer(): readonly [Point | null, PointerHandlers] {
  const [pointer, setPointer] = useState<Point | null>(null);
  const handlers = useMemo<PointerHandlers>(
    () => ({
      onMouseMove: (event: MouseEvent<SVGSVGElement>) => {
        const box = event.currentTarget.getBoundingClientRect();
        setPointer({ x: event.clientX - box.left, y: event.clientY - box.top });
      },
      onMouseLeave: () => setPointer(null),
    }),
    [],
  );
  return [pointer, handlers] as const;
}

/** Gap between the pointer and the tooltip. */
const TOOLTIP_OFFSET = 10;

/**
 * Holds a chart's tooltip next to the pointer, on the side of the chart with more room,
 * so it stays inside the frame without being measured.
 */
export function TooltipLayer({
  pointer,
  size,
  children,
}: {
  pointer: Point;
  size: Size;
  children: ReactNode;
}) {
  const horizontal =
    pointer.x > size.width / 2
      ? { right: size.width - pointer.x + TOOLTIP_OFFSET }
      : { left: pointer.x + TOOLTIP_OFFSET };
  const vertical =
    pointer.y > size.height / 2
      ? { bottom: size.height - pointer.y + TOOLTIP_OFFSET }
      : { top: pointer.y + TOOLTIP_OFFSET };
  return (
    <div className="ch-tip-layer" style={{ ...horizontal, ...vertical }}>
      {children}
    </div>
  );
}
