import { type ReactNode, useEffect, useRef, useState } from "react";
import "./tooltip.css";

export interface TooltipProps {
  children: ReactNode;
  content?: ReactNode;
  trigger?: "hover" | "click";
  placement?: "top" | "bottom";
  position?: "center" | "left" | "right";
  disabled?: boolean;
}

interface Point {
  x: number;
  y: number;
}

/**
 * Whether the anchor is still what the user sees at the point: not covered by a screen
 * opened over it, not hidden, not moved away. A page without layout (unit tests) has no
 * hit testing and counts as unchanged.
 */
function anchorIsAt(anchor: Element, point: Point): boolean {
  const hit = document.elementFromPoint?.(point.x, point.y);
  return hit === undefined || (hit !== null && anchor.contains(hit));
}

function centreOf(element: Element): Point {
  const box = element.getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

/** A small dark label next to the wrapped content. */
export function Tooltip({
  children,
  content,
  trigger = "hover",
  placement = "top",
  position = "center",
  disabled = false,
}: TooltipProps) {
  const [open, setOpen] = useState(false);
  const anchor = useRef<HTMLSpanElement>(null);
  const pointer = useRef<Point | null>(null);
  const active =
    !disabled && content !== undefined && content !== null && content !== "" && content !== false;

  // A click-triggered tooltip closes on any press outside it.
  useEffect(() => {
    if (!active || trigger !== "click" || !open) return;
    const closeOutside = (event: PointerEvent) => {
      if (!anchor.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", closeOutside);
    return () => document.removeEventListener("pointerdown", closeOutside);
  }, [active, trigger, open]);

  // A tooltip closes when its anchor goes away. A page that changes under a still
  // pointer sends no mouseleave, so every change of the page while the tooltip is open
  // checks the anchor: at the pointer for hover, at its own centre for click.
  useEffect(() => {
    if (!active || !open) return;
    const closeIfGone = () => {
      const element = anchor.current;
      const point = trigger === "hover" ? pointer.current : element && centreOf(element);
      if (element && point && !anchorIsAt(element, point)) setOpen(false);
    };
    const observer = new MutationObserver(closeIfGone);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true });
    window.addEventListener("scroll", closeIfGone, true);
    return () => {
      observer.disconnect();
      window.removeEventListener("scroll", closeIfGone, true);
    };
  }, [active, trigger, open]);

  if (!active) return <>{children}</>;

  const handlers =
    trigger === "hover"
      ? {
          onMouseEnter: (event: React.MouseEvent) => {
            pointer.current = { x: event.clientX, y: event.clientY };
            setOpen(true);
          },
          onMouseMove: (event: React.MouseEvent) => {
            pointer.current = { x: event.clientX, y: event.clientY };
          },
          onMouseLeave: () => setOpen(false),
        }
      : {
          onClick: (event: React.MouseEvent) => {
            event.stopPropagation();
            setOpen((wasOpen) => !wasOpen);
          },
        };

  return (
    <span ref={anchor} className="os-tooltip" {...handlers}>
      {children}
      {open && (
        <span
          role="tooltip"
          className={`os-tooltip__label os-tooltip__label--${placement} os-tooltip__label--${position}`}
        >
          {content}
        </span>
      )}
    </span>
  );
}
