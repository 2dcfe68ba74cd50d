import { readStored, writeStored } from "../foundation/storage";

export const ADMIN_ROUTE_KEY = "os_admin_route";

/** The page menu: one section, the entries in the shape of the workspace's menu. */
export const ADMIN_MENU = [
  {
    menu_section: "Administration",
    menu_section_entities: [
      { menu_entity: "system", menu_title: "System" },
      { menu_entity: "modeling", menu_title: "Modeling" },
    ],
  },
] as const;

const titles: Record<string, string> = { system: "System", modeling: "Modeling" };

/** The stored route; "system" when nothing is stored. */
export function readAdminRoute(): string {
  return readStored(ADMIN_ROUTE_KEY) || "system";
}

export function storeAdminRoute(route: string): void {
  writeStored(ADMIN_ROUTE_KEY, route);
}

/** The menu button's label: a known route's title, else the route itself. */
export function routeTitle(route: string): string {
  return titles[route] ?? route;
}

/** Which page a route shows: only "modeling" shows the modeling page. */
export function routePage(route: string): "modeling" | "system" {
  return route === "modeling" ? "modeling" : "system";
}
