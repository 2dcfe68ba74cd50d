import { useHoverMenu } from "./useHoverMenu";
import "./hoverMenu.css";

export interface HoverMenuEntry {
  key: string;
  title: string;
  /** Marked as the current choice. */
  current: boolean;
  /** Announced as the current one (`aria-current`); defaults to `current`. */
  chosen?: boolean;
}

export interface HoverMenuSection {
  title: string;
  entries: HoverMenuEntry[];
}

/**
 * A top-bar menu: a button with the current choice's label and a drop-down of sections side
 * by side, opened by pointing (see `useHoverMenu`); a choice closes it.
 */
export function HoverMenu({
  label,
  ariaLabel,
  sections,
  onChoose,
  buttonClassName = "",
}: {
  label: string;
  ariaLabel: string;
  sections: HoverMenuSection[];
  onChoose: (section: string, key: string) => void;
  buttonClassName?: string;
}) {
  const { open, close, hoverProps } = useHoverMenu();
  return (
    <div className="os-section-menu" {...hoverProps}>
      <button
        type="button"
        className={`os-section-menu__button ${buttonClassName}`.trim()}
        aria-haspopup="menu"
        aria-expanded={open}
      >
        {label}
      </button>
      {open && (
        <div className="os-section-menu__drop" role="menu" aria-label={ariaLabel}>
          {sections.map((section) => (
            <section key={section.title} className="os-section-menu__column" aria-label={section.title}>
              <h4>{section.title}</h4>
              {section.entries.map((entry) => (
                <button
                  type="button"
                  role="menuitem"
                  key={entry.key}
                  aria-current={(entry.chosen ?? entry.current) ? "true" : undefined}
                  className={`os-section-menu__item${entry.current ? " os-section-menu__item--current" : ""}`}
                  onClick={() => {
                    close();
                    onChoose(section.title, entry.key);
                  }}
                >
                  {entry.title}
                </button>
              ))}
            </section>
          ))}
        </div>
      )}
    </div>
  );
}
