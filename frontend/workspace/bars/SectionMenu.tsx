import { useEffect, useRef, useState } from "react";
import type { MenuDoc } from "../config/configTypes";
import { useConfig } from "../config/useConfig";
import "./bars.css";

/** How long the drop-down waits for the pointer to come back before it closes. */
export const MENU_CLOSE_DELAY_MS = 120;

/** The menu button's label: the title of the current entity's item in any section, else the key, else empty. */
export function menuLabel(menuDoc: MenuDoc | null, entity: string): string {
  for (const section of menuDoc?.menu_configs ?? []) {
    const item = section.menu_section_entities.find((candidate) => candidate.menu_entity === entity);
    if (item) return item.menu_title;
  }
  return entity;
}

/** The section menu: pointing opens the drop-down, leaving closes it after a short grace; an item chooses the lookup. */
export function SectionMenu() {
  const { menuDoc, menuState, setLookup } = useConfig();
  const [open, setOpen] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(closeTimer.current), []);
  const enter = () => {
    clearTimeout(closeTimer.current);
    setOpen(true);
  };
  const leave = () => {
    clearTimeout(closeTimer.current);
    closeTimer.current = setTimeout(() => setOpen(false), MENU_CLOSE_DELAY_MS);
  };
  const current = menuState.currentEntity;
  return (
    <div className="os-section-menu" onPointerEnter={enter} onPointerLeave={leave}>
      <button type="button" className="os-section-menu__button" aria-haspopup="menu" aria-expanded={open}>
        {menuLabel(menuDoc, current)}
      </button>
      {open && (
        <div className="os-section-menu__drop" role="menu" aria-label="Sections">
          {menuState.sections.map((section) => (
            <section
              key={section.menu_section}
              className="os-section-menu__column"
              aria-label={section.menu_section}
            >
              <h4>{section.menu_section}</h4>
              {section.menu_section_entities.map((item) => {
                const chosen =
                  item.menu_entity === current && section.menu_section === menuState.currentSection;
                return (
                  <button
                    type="button"
                    role="menuitem"
                    key={item.menu_entity}
                    aria-current={chosen ? "true" : undefined}
                    className={`os-section-menu__item${item.menu_entity === current ? " os-section-menu__item--current" : ""}`}
                    onClick={() => {
                      clearTimeout(closeTimer.current);
                      setOpen(false);
                      void setLookup({
                        lookup_section: section.menu_section,
                        lookup_entity: item.menu_entity,
                      });
                    }}
                  >
                    {item.menu_title}
                  </button>
                );
              })}
            </section>
          ))}
        </div>
      )}
    </div>
  );
}
