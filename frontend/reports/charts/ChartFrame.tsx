import type { ReactNode } from "react";
import "./charts.css";

export interface ChartFrameProps {
  height: number;
  /** Radar and treemap keep the same spacing on every side. */
  evenPadding?: boolean;
  children: ReactNode;
}

/** The bordered white box every chart but the mini bars is drawn in. */
export function ChartFrame({ height, evenPadding = false, children }: ChartFrameProps) {
  return (
    <div className={`ch-frame${evenPadding ? " ch-frame--even" : ""}`} style={{ height }}>
      {children}
    </div>
  );
}
