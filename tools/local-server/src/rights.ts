import type { Access, Catalog, MenuSection, RoleDefinition } from "./catalog.ts";

export interface UserRights {
  role: string;
  administrator: boolean;
  access(entity: string): Access | undefined;
  canView(entity: string): boolean;
  canEdit(entity: string): boolean;
  visibleEntities: string[];
}

export function rightsFor(catalog: Catalog, roleName: string): UserRights {
  const role: RoleDefinition = catalog.roles.get(roleName) ?? {
    label: roleName,
    administrator: false,
    entities: {},
  };
  const access = (entity: string): Access | undefined =>
    catalog.entities.has(entity) ? (role.entities[entity] ?? role.entities["*"]) : undefined;
  return {
    role: roleName,
    administrator: role.administrator,
    access,
    canView: (entity) => access(entity) !== undefined,
    canEdit: (entity) => access(entity) === "edit",
    visibleEntities: [...catalog.entities.keys()].filter((entity) => access(entity) !== undefined),
  };
}

/** The menu cut down to the entities the user may see; empty sections disappear. */
export function menuFor(catalog: Catalog, rights: UserRights) {
  const menu_configs: MenuSection[] = [];
  for (const section of catalog.menu.menu_configs) {
    const entities = section.menu_section_entities.filter((item) => rights.canView(item.menu_entity));
    if (entities.length === 0) continue;
    const defaultEntity = section.menu_section_default_entity;
    menu_configs.push({
      ...section,
      menu_section_default_entity:
        defaultEntity && rights.canView(defaultEntity) ? defaultEntity : entities[0].menu_entity,
      menu_section_entities: entities,
    });
  }
  const wanted = catalog.menu.menu_default_section;
  const menu_default_section = menu_configs.some((s) => s.menu_section === wanted)
    ? wanted
    : (menu_configs[0]?.menu_section ?? "");
  return { menu_default_section, menu_configs };
}

export function entityMapFor(catalog: Catalog, rights: UserRights): Record<string, string> {
  return Object.fromEntries(
    rights.visibleEntities.map((entity) => [entity, catalog.entities.get(entity)?.label ?? entity]),
  );
}
