import { useCallback, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";
import type { FooterMenuItem } from "./footerTexts";
import { headerMenuEntries, type MenuChoice, popoverPlacement } from "./headerMenuEntries";
import "./panels.css";

export interface HeaderMenuProps {
  /** The schema's `header_menu` entries. */
  headerMenu?: Rec[];
  /** The record is inactive: a `toggle_inactive` entry shows its "inactive" text. */
  inactive: boolean;
  /** Hands a `fetch_id` or `toggle_inactive` action to the record view. */
  onAction?: (action: Rec) => void;
  onOpenReport?: (reportName: string, label: string) => void;
  /** Read-only boxes offer no header entries. */
  readonly?: boolean;
  variant?: "hamburger" | "dots";
  placement?: "down" | "up";
  align?: "left" | "right";
  footerItems?: FooterMenuItem[];
  onSelectOverlay?: (key: string) => void;
  /** Called when the popover opens. */
  onOpen?: () => void;
}

/**
 * A popover menu: the schema's header entries and the footer's items. It closes before
 * the chosen entry runs, and on a press anywhere outside it.
 */
export function HeaderMenu({
  headerMenu = [],
  inactive,
  onAction,
  onOpenReport,
  readonly = false,
  variant = "hamburger",
  placement = "down",
  align = "right",
  footerItems = [],
  onSelectOverlay,
  onOpen,
}: HeaderMenuProps) {
  const [open, setOpen] = useState(false);
  const element = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(element, open, close);
  const entries = headerMenuEntries(headerMenu, { inactive, readonly, footerItems });
  if (entries.length === 0) return null;

  const run = (choice: MenuChoice) => {
    setOpen(false);
    if (choice.kind === "report") onOpenReport?.(choice.reportName, choice.label);
    else if (choice.kind === "action") onAction?.(choice.action);
    else onSelectOverlay?.(choice.key);
  };
  const toggle = () => {
    if (!open) onOpen?.();
    setOpen(!open);
  };
  return (
    <div className="os-menu" ref={element}>
      <button
        type="button"
        className="os-box__button"
        data-box-action=""
        aria-label="menu"
        aria-expanded={open}
        onClick={toggle}
      >
        {variant === "dots" ? "⋯" : "☰"}
      </button>
      {open && (
        <div className="os-menu__popover" role="menu" style={popoverPlacement(placement, align)}>
          {entries.map((entry, index) =>
            entry.kind === "break" ? (
              // biome-ignore lint/suspicious/noArrayIndexKey: the entries come from one schema and never move
              <hr key={index} className="os-menu__break" />
            ) : (
              <button
                // biome-ignore lint/suspicious/noArrayIndexKey: the entries come from one schema and never move
                key={index}
                type="button"
                role="menuitem"
                className="os-menu__item"
                data-box-action=""
                onClick={() => run(entry.choice)}
              >
                {entry.label}
              </button>
            ),
          )}
        </div>
      )}
    </div>
  );
}
