import type { Request } from "express";
import type { JsonObject } from "../catalog.ts";
import type { Api, Caller } from "../http/api.ts";
import { conflict } from "../http/errors.ts";

type Result = JsonObject | Promise<JsonObject>;

/**
 * Refuses a caller who is not an administrator. The refusal is a 409 with its reason, as
 * for every right the server checks: a 403 would sign the client out.
 */
export function requireAdministrator(caller: Caller): void {
  if (!caller.rights.administrator) throw conflict("Only an administrator can use the administration tools");
}

/** A JSON endpoint that only administrators may call. */
export function adminEndpoint(
  api: Api,
  name: string,
  handler: (body: JsonObject, caller: Caller) => Result,
): void {
  api.signedIn(name, (body, caller) => {
    requireAdministrator(caller);
    return handler(body, caller);
  });
}

/** A multipart endpoint that only administrators may call: refused before a byte of the form is read. */
export function adminUpload(
  api: Api,
  name: string,
  handler: (request: Request, caller: Caller) => Result,
): void {
  api.signedInUpload(name, (request, caller) => {
    requireAdministrator(caller);
    return handler(request, caller);
  });
}
