import { HoverMenu } from "../../foundation/ui/HoverMenu";
import type { MenuDoc } from "../config/configTypes";
import { useConfig } from "../config/useConfig";
import "./bars.css";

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
  const current = menuState.currentEntity;
  return (
    <HoverMenu
      label={menuLabel(menuDoc, current)}
      ariaLabel="Sections"
      sections={menuState.sections.map((section) => ({
        title: section.menu_section,
        entries: section.menu_section_entities.map((item) => ({
          key: item.menu_entity,
          title: item.menu_title,
          current: item.menu_entity === current,
          chosen: item.menu_entity === current && section.menu_section === menuState.currentSection,
        })),
      }))}
      onChoose={(section, entity) => void setLookup({ lookup_section: section, lookup_entity: entity })}
    />
  );
}
