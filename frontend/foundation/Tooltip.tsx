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

  if (!active) return <>{children}</>;

  const handlers =
    trigger === "hover"
      ? { onMouseEnter: () => setOpen(true), onMouseLeave: () => setOpen(false) }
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
