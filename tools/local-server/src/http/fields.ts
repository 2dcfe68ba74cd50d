import { isObject, type Json, type JsonObject } from "../catalog.ts";
import { badRequest } from "./errors.ts";

export function requireString(body: JsonObject, key: string): string {
  const value = body[key];
  if (typeof value !== "string") throw badRequest(`"${key}" must be a text`);
  return value;
}

export function requireId(body: JsonObject, key: string): string {
  const value = body[key];
  if (typeof value !== "string" || value.trim() === "") throw badRequest(`"${key}" must be a non-empty text`);
  return value;
}

export function requireObject(body: JsonObject, key: string): JsonObject {
  const value = body[key];
  if (!isObject(value)) throw badRequest(`"${key}" must be an object`);
  return value;
}

export function optionalObject(body: JsonObject, key: string): JsonObject {
  return body[key] === undefined || body[key] === null ? {} : requireObject(body, key);
}

export function optionalBoolean(body: JsonObject, key: string): boolean {
  const value = body[key];
  if (value === undefined || value === null) return false;
  if (typeof value !== "boolean") throw badRequest(`"${key}" must be true or false`);
  return value;
}

export function optionalString(body: JsonObject, key: string): string | undefined {
  const value = body[key];
  if (value === undefined || value === null) return undefined;
  if (typeof value !== "string") throw badRequest(`"${key}" must be a text`);
  return value;
}

export function optionalStringList(body: JsonObject, key: string): string[] {
  const value: Json | undefined = body[key];
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || !value.every((item) => typeof item === "string")) {
    throw badRequest(`"${key}" must be a list of texts`);
  }
  return value as string[];
}

/** A text in the body's `options` object (how panels name a record's entity), when there is one. */
export function optionText(body: JsonObject, key: string): string | undefined {
  const options = body.options;
  if (options === undefined || options === null) return undefined;
  if (!isObject(options)) throw badRequest('"options" must be an object');
  return optionalString(options, key);
}
