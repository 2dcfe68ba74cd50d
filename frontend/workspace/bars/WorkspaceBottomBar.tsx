import { useRef, useState } from "react";
import { useConfig } from "../config/useConfig";
import { counterButtons, type ListKind, toggleList } from "./counters";
import { GlobalList } from "./GlobalList";
import { MinimisedBoxBar } from "./MinimisedBoxBar";
import "./bars.css";

/** Below the workspace: the minimised boxes, then the links, flags and reminders counters with their lists. */
export function WorkspaceBottomBar() {
  const { linkCount, flagCount, reminderCount } = useConfig();
  const [open, setOpen] = useState<ListKind | null>(null);
  const counters = useRef<HTMLDivElement>(null);
  return (
    <footer className="os-bottombar">
      <MinimisedBoxBar />
      <div className="os-counters" ref={counters}>
        {counterButtons({ linkCount, flagCount, reminderCount }).map((button) => (
          <button
            type="button"
            key={button.kind}
            className={`os-counter os-counter--${open === button.kind ? "open" : button.kind}`}
            aria-expanded={open === button.kind}
            onClick={() => setOpen(toggleList(open, button.kind))}
          >
            {button.label}
          </button>
        ))}
      </div>
      {open && <GlobalList key={open} kind={open} counterRef={counters} onClose={() => setOpen(null)} />}
    </footer>
  );
}
