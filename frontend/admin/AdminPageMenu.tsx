import { HoverMenu } from "../foundation/ui/HoverMenu";
import { ADMIN_MENU, routeTitle } from "./adminRoute";

/** The page menu of the top bar: the administration's pages, the current one marked. */
export function AdminPageMenu({ route, onRoute }: { route: string; onRoute: (route: string) => void }) {
  return (
    <HoverMenu
      label={routeTitle(route)}
      ariaLabel="Pages"
      buttonClassName="os-admin-menu__button"
      sections={ADMIN_MENU.map((section) => ({
        title: section.menu_section,
        entries: section.menu_section_entities.map((entry) => ({
          key: entry.menu_entity,
          title: entry.menu_title,
          current: entry.menu_entity === route,
        })),
      }))}
      onChoose={(_section, route) => onRoute(route)}
    />
  );
}
