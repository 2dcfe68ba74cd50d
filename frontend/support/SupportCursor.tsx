import type { CSSProperties } from "react";

/** The arrow's outline in a 24 × 24 box, tip at (4, 4). */
export const SUPPORT_CURSOR_PATH =
  "M4.037 4.688a.495.495 0 0 1 .651-.651l16 6.5a.5.5 0 0 1-.063.947l-6.124 1.58a2 2 0 0 0-1.438 1.435l-1.579 6.126a.5.5 0 0 1-.947.063z";
const OUTLINE = "#171717";

export interface SupportCursorProps {
  /** Where the tip points: CSS pixels (a number) or any CSS length (viewport units). */
  x: number | string;
  y: number | string;
  colour: string;
  /** Relative to the viewport; false: to the nearest positioned ancestor. */
  fixed?: boolean;
  /** Draw the click pulse. */
  clicked?: boolean;
}

/** A drawn pointer above everything that never takes a click or a hover. */
export function SupportCursor({ x, y, colour, fixed = true, clicked = false }: SupportCursorProps) {
  const container: CSSProperties = {
    position: fixed ? "fixed" : "absolute",
    left: x,
    top: y,
    zIndex: 2147483647,
    pointerEvents: "none",
    // The arrow's tip sits on the point.
    transform: "translate(-1px, -1px)",
    filter: "drop-shadow(0 1px 2px rgba(0,0,0,0.35))",
  };
  return (
    <div className="os-support-cursor" style={container} aria-hidden="true">
      {clicked && (
        <span
          className="os-support-cursor__pulse"
          style={{
            position: "absolute",
            left: -8,
            top: -8,
            width: 22,
            height: 22,
            boxSizing: "border-box",
            borderRadius: "50%",
            background: colour,
            border: `2px solid ${OUTLINE}`,
            opacity: 0.5,
          }}
        />
      )}
      <svg
        width="22"
        height="22"
        viewBox="0 0 24 24"
        style={{ position: "relative", display: "block" }}
        aria-hidden="true"
      >
        <path
          d={SUPPORT_CURSOR_PATH}
          fill={colour}
          stroke={OUTLINE}
          strokeWidth={2}
          strokeLinecap="round"
          strokeLinejoin="round"
        />
      </svg>
    </div>
  );
}
