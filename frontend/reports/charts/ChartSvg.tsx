import type { ReactNode } from "react";
import type { Size } from "./cartesianGeometry";
import type { PointerHandlers } from "./chartPointer";

/** The drawing surface of a chart, named for assistive technology, reporting the pointer. */
export function ChartSvg({
  size,
  label,
  pointerHandlers,
  children,
}: {
  size: Size;
  label: string;
  pointerHandlers: PointerHandlers;
  children: ReactNode;
}) {
  return (
    <svg
      className="ch-svg"
      role="img"
      aria-label={label}
      width={size.width}
      height={size.height}
      {...pointerHandlers}
    >
      {children}
    </svg>
  );
}
