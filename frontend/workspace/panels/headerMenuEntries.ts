import { isRecord, type Rec } from "../../foundation/jsonRecord";

/** What choosing a header-menu entry does: open a report, or hand an action to the record view. */
export type MenuChoice =
  | { kind: "report"; reportName: string; label: string }
  | { kind: "action"; action: Rec }
  | { kind: "overlay"; key: string };

export type MenuEntry = { kind: "break" } | { kind: "item"; label: string; choice: MenuChoice };

function labelOf(item: Rec, inactive: boolean): string {
  if (item.header_menu_type === "toggle_inactive") {
    const labels = isRecord(item.header_menu_labels) ? item.header_menu_labels : {};
    return String((inactive ? labels.inactive : labels.active) ?? "");
  }
  return String(item.header_menu_label ?? "");
}

/** One entry of the schema's header menu; types it does not know show nothing. */
function entryOf(item: Rec, inactive: boolean): MenuEntry | null {
  const value = String(item.header_menu_value ?? "");
  const label = labelOf(item, inactive);
  switch (item.header_menu_type) {
    case "menu_break":
      return { kind: "break" };
    case "menu_report":
      return { kind: "item", label, choice: { kind: "report", reportName: value, label } };
    case "menu_fetch_id": {
      const defaults = isRecord(item.header_menu_defaults) ? item.header_menu_defaults : {};
      return {
        kind: "item",
        label,
        choice: { kind: "action", action: { type: "fetch_id", entity: value, defaults } },
      };
    }
    case "toggle_inactive":
      return { kind: "item", label, choice: { kind: "action", action: { type: "toggle_inactive" } } };
    default:
      return null;
  }
}

/**
 * The menu's entries: the schema's (none when read-only), a separator when footer items
 * follow them, then the footer items.
 */
export function headerMenuEntries(
  items: Rec[],
  options: { inactive: boolean; readonly: boolean; footerItems: { key: string; label: string }[] },
): MenuEntry[] {
  const header = options.readonly
    ? []
    : items.map((item) => entryOf(item, options.inactive)).filter((entry) => entry !== null);
  const footer: MenuEntry[] = options.footerItems.map(({ key, label }) => ({
    kind: "item",
    label,
    choice: { kind: "overlay", key },
  }));
  return header.length > 0 && footer.length > 0
    ? [...header, { kind: "break" }, ...footer]
    : [...header, ...footer];
}

export interface PopoverPlacement {
  top?: string;
  bottom?: string;
  left?: number;
  right?: number;
  minWidth: number;
}

/** Where the popover sits: 2 below the button (at least 160 wide) or 8 above it (at least 140). */
export function popoverPlacement(placement: "down" | "up", align: "left" | "right"): PopoverPlacement {
  const vertical =
    placement === "down"
      ? { top: "calc(100% + 2px)", minWidth: 160 }
      : { bottom: "calc(100% + 8px)", minWidth: 140 };
  return { ...vertical, [align]: 0 };
}
