import express, { type NextFunction, type Request, type Response } from "express";
import type { Session, SessionStore } from "../auth/sessions.ts";
import type { Catalog, JsonObject } from "../catalog.ts";
import { isObject } from "../catalog.ts";
import { rightsFor, type UserRights } from "../rights.ts";
import { badRequest, HttpError, notFound, unauthorized } from "./errors.ts";
import { nestedDeeperThan } from "./nesting.ts";

export interface Caller extends Session {
  rights: UserRights;
}

type Result = JsonObject | Promise<JsonObject>;
/** Gets the request too, for what only it tells (the caller's address). */
type OpenHandler = (body: JsonObject, request: Request) => Result;
type SignedInHandler = (body: JsonObject, caller: Caller) => Result;
/** Gets the request itself, unread: for multipart forms, which it streams. */
type UploadHandler = (request: Request, caller: Caller) => Result;

type Endpoint =
  // Checks the request's access token (signed-in endpoints only) before the body is looked
  // at, and gives the handler to run on the body.
  | { kind: "json"; prepare: (request: Request) => (body: JsonObject) => Result }
  | { kind: "upload"; handler: UploadHandler };

export const bodyLimit = "1mb";

function bearerToken(request: Request): string | undefined {
  const match = /^Bearer (.+)$/.exec(request.headers.authorization ?? "");
  return match?.[1];
}

/** The JSON endpoints: POST /api/NAME with an object body, answered with an object or `{ error }`. */
export class Api {
  private readonly endpoints = new Map<string, Endpoint>();

  constructor(
    private readonly sessions: SessionStore,
    private readonly catalog: Catalog,
    /** How deeply a body may nest: the database's JSON functions stop at 1000 levels. */
    private readonly depthLimit: number,
  ) {}

  /** An endpoint that needs no access token. */
  open(name: string, handler: OpenHandler): void {
    this.endpoints.set(name, { kind: "json", prepare: (request) => (body) => handler(body, request) });
  }

  signedIn(name: string, handler: SignedInHandler): void {
    this.endpoints.set(name, {
      kind: "json",
      prepare: (request) => {
        const caller = this.caller(request);
        return (body) => handler(body, caller);
      },
    });
  }

  /** A signed-in endpoint that takes a multipart form instead of JSON. */
  signedInUpload(name: string, handler: UploadHandler): void {
    this.endpoints.set(name, { kind: "upload", handler });
  }

  private caller(request: Request): Caller {
    const check = this.sessions.check(bearerToken(request));
    if ("refusal" in check) throw unauthorized(check.refusal);
    return { ...check.session, rights: rightsFor(this.catalog, check.session.user.role) };
  }

  router(): express.Router {
    const router = express.Router();
    const parseJson = express.json({ limit: bodyLimit });
    router.post("/api/:name", async (request, response) => {
      const endpoint = this.endpoints.get(request.params.name);
      if (!endpoint) throw notFound(`Unknown endpoint: ${request.path}`);
      if (endpoint.kind === "upload") {
        // The token is checked before a byte of the form is read.
        response.json(await endpoint.handler(request, this.caller(request)));
        return;
      }
      await new Promise<void>((resolve, reject) =>
        parseJson(request, response, (error?: unknown) => (error ? reject(error) : resolve())),
      );
      const handle = endpoint.prepare(request);
      const body: unknown = request.body ?? {};
      if (!isObject(body)) throw badRequest("The request body must be a JSON object");
      if (nestedDeeperThan(body, this.depthLimit))
        throw badRequest(`The request body is nested deeper than ${this.depthLimit} levels`);
      response.json(await handle(body));
    });
    return router;
  }
}

/** Turns every failure into a status with `{ error }`; unexpected ones are logged and hidden. */
export function errorHandler(
  error: unknown,
  _request: Request,
  response: Response,
  _next: NextFunction,
): void {
  if (error instanceof HttpError) {
    response.status(error.status).json({ error: error.message });
    return;
  }
  const parserError = error as { type?: string; status?: number };
  if (parserError.type === "entity.parse.failed") {
    response.status(400).json({ error: "The request body is not valid JSON" });
  } else if (parserError.type === "entity.too.large") {
    response.status(413).json({ error: `The request body is larger than ${bodyLimit}` });
  } else if (
    typeof parserError.status === "number" &&
    parserError.status >= 400 &&
    parserError.status < 500
  ) {
    response.status(parserError.status).json({ error: (error as Error).message });
  } else {
    console.error("request failed:", error);
    response.status(500).json({ error: "Internal server error" });
  }
}
