import { useCallback, useRef, useState } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";

export interface HeaderMenuProps {
  items: Rec[];
  inactive: boolean;
  onAction: (action: Rec) => void;
  onOpenReport: (reportName: string, title: string) => void;
}

interface MenuEntry {
  label: string;
  run: () => void;
}

function labelOf(item: Rec, inactive: boolean): string {
  if (item.header_menu_type === "toggle_inactive") {
    const labels = isRecord(item.header_menu_labels) ? item.header_menu_labels : {};
    return String((inactive ? labels.inactive : labels.active) ?? "");
  }
  return String(item.header_menu_label ?? "");
}

/** An entry of the schema's header menu: a separator, or a label and what choosing it does. */
function entryOf(item: Rec, props: HeaderMenuProps): MenuEntry | "break" | null {
  const value = String(item.header_menu_value ?? "");
  const label = labelOf(item, props.inactive);
  switch (item.header_menu_type) {
    case "menu_break":
      return "break";
    case "menu_report":
      return { label, run: () => props.onOpenReport(value, label) };
    case "menu_fetch_id":
      return {
        label,
        run: () =>
          props.onAction({
            type: "fetch_id",
            entity: value,
            defaults: isRecord(item.header_menu_defaults) ? item.header_menu_defaults : {},
          }),
      };
    case "toggle_inactive":
      return { label, run: () => props.onAction({ type: "toggle_inactive" }) };
    default:
      return null;
  }
}

/** The box's header menu: the schema's entries in a popover that closes before an entry runs. */
export function HeaderMenu(props: HeaderMenuProps) {
  const [open, setOpen] = useState(false);
  const element = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(element, open, close);
  const entries = props.items.map((item) => entryOf(item, props)).filter((entry) => entry !== null);
  if (entries.length === 0) return null;
  return (
    <div className="os-menu" ref={element}>
      <button
        type="button"
        className="os-box__button"
        data-box-action=""
        aria-label="menu"
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
      >
        ☰
      </button>
      {open && (
        <div className="os-menu__popover" role="menu">
          {entries.map((entry, index) =>
            entry === "break" ? (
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
                onClick={() => {
                  setOpen(false);
                  entry.run();
                }}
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
