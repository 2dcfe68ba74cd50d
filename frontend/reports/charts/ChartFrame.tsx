import { type ReactNode, useLayoutEffect, useRef, useState } from "react";
import type { Size } from "./cartesianGeometry";
import "./charts.css";

export interface ChartFrameProps {
  height: number;
  /** Radar and treemap keep the same spacing on every side. */
  evenPadding?: boolean;
  /** Draws the chart once the room inside the frame is known. */
  children: (size: Size) => ReactNode;
}

/**
 * The bordered white box every chart but the mini bars is drawn in. Its inner size is
 * read once before the first paint, so the chart is complete in the same frame, and
 * again whenever the box is resized.
 */
export function ChartFrame({ height, evenPadding = false, children }: ChartFrameProps) {
  const inner = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<Size | null>(null);

  useLayoutEffect(() => {
    const element = inner.current;
    if (!element) return;
    const measure = () =>
      setSize((previous) => {
        const width = element.clientWidth;
        const innerHeight = element.clientHeight;
        return previous?.width === width && previous.height === innerHeight
          ? previous
          : { width, height: innerHeight };
      });
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  return (
    <div className={`ch-frame${evenPadding ? " ch-frame--even" : ""}`} style={{ height }}>
      <div ref={inner} className="ch-frame__inner">
        {size && size.width > 0 && size.height > 0 && children(size)}
      </div>
    </div>
  );
}
