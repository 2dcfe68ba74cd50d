import {
  optionalBoolean,
  optionalObject,
  optionalString,
  optionalStringList,
  requireId,
  requireString,
} from "../http/fields.ts";
import { entityMapFor, menuFor } from "../rights.ts";
import type { Services } from "../services.ts";

export function registerWorkspaceRoutes({ api, catalog, lookups, search, lists }: Services): void {
  api.signedIn("userConfig", (_body, { user, rights }) => ({
    menuDoc: menuFor(catalog, rights),
    entityMap: entityMapFor(catalog, rights),
    defaultTZ: catalog.defaultTimeZone,
    globalSelects: catalog.globalSelects,
    dropRules: catalog.dropRules,
    linkCount: lists.linkCount(user.id),
    reminderCount: lists.reminderCount(user.id, rights),
    flagCount: lists.flagCount(),
    currentUserId: user.id,
    // Administrators may switch the client to its administration mode.
    is_administrator: rights.administrator,
    lookupDoc: lookups.lastLookup(user.id),
  }));

  api.signedIn("getLookup", (body, { user, rights }) => lookups.get({ id: user.id, rights }, body.lookup));

  api.signedIn("pageLookup", (body, { user, rights }) => lookups.page({ id: user.id, rights }, body.lookup));

  api.signedIn("updateLookup", (body, { user, rights }) =>
    lookups.update(
      { id: user.id, rights },
      body.lookup,
      optionalObject(body, "filter"),
      optionalBoolean(body, "clear"),
    ),
  );

  api.signedIn("setLookupViewStyle", (body, { user, rights }) =>
    lookups.setViewStyle(
      { id: user.id, rights },
      requireId(body, "lookup_id"),
      requireString(body, "view_style"),
    ),
  );

  api.signedIn("searchMaster", (body, { rights }) => ({
    hits: search.search(rights, {
      q: requireString(body, "q"),
      entity: optionalString(body, "entity"),
      parentId: optionalString(body, "parentId"),
      tags: optionalStringList(body, "tags"),
    }),
  }));
}
