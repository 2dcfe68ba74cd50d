// The shapes of what the support server relays between a session's members. A relayed
// payload is rebuilt from the checked fields only, never passed on as it came: the other
// side's code gets what it expects, and Socket.IO never re-encodes an arbitrary structure
// (a few hundred thousand nested lists overflow its encoder's stack).

import { isObject } from "../catalog.ts";

export type Payload = Record<string, unknown>;

export interface SessionDescription {
  type: "offer" | "answer";
  sdp: string;
}

export interface IceCandidate {
  candidate: string;
  sdpMid?: string | null;
  sdpMLineIndex?: number | null;
  usernameFragment?: string | null;
}

export interface PointerPosition {
  x: number;
  y: number;
}

export interface PointerClick extends PointerPosition {
  /** "right" for the right button, anything else is the left one. */
  button: "left" | "right";
}

/** Far above a real description (a few KiB) or candidate (a few hundred characters). */
export const sdpLengthLimit = 64 * 1024;
const candidateLengthLimit = 1024;
const shortTextLimit = 256;

export const malformedPayload = (event: string) => `Malformed ${event} payload`;

/** A payload that is no object reads as an empty one: every field it should carry is absent. */
export const asPayload = (value: unknown): Payload => (isObject(value) ? value : {});

const isText = (value: unknown, limit: number): value is string =>
  typeof value === "string" && value.length <= limit;

/** `{type, sdp}` of the expected type with an SDP text of bounded length. */
export function sessionDescription(
  value: unknown,
  type: SessionDescription["type"],
): SessionDescription | undefined {
  const { type: given, sdp } = asPayload(value);
  return given === type && isText(sdp, sdpLengthLimit) ? { type, sdp } : undefined;
}

/**
 * `{candidate, sdpMid, sdpMLineIndex, usernameFragment}` with the optional keys as given
 * (absent, null or of their type); an empty candidate text is the end of the candidates.
 */
export function iceCandidate(value: unknown): IceCandidate | undefined {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return undefined;
  const given = value as Payload;
  if (!isText(given.candidate, candidateLengthLimit)) return undefined;
  const optional = (key: string, valid: (item: unknown) => boolean) =>
    !(key in given) || given[key] === null || valid(given[key]);
  const lineIndex = (item: unknown) =>
    Number.isInteger(item) && (item as number) >= 0 && (item as number) <= 65535;
  if (
    !optional("sdpMid", (item) => isText(item, shortTextLimit)) ||
    !optional("sdpMLineIndex", lineIndex) ||
    !optional("usernameFragment", (item) => isText(item, shortTextLimit))
  )
    return undefined;
  const candidate: IceCandidate = { candidate: given.candidate };
  for (const key of ["sdpMid", "sdpMLineIndex", "usernameFragment"] as const)
    if (key in given) Object.assign(candidate, { [key]: given[key] });
  return candidate;
}

/** The agent's pointer: x and y as numbers (fractions of the window; the client clamps them). */
export function pointerPosition(payload: Payload): PointerPosition | undefined {
  const { x, y } = payload;
  return Number.isFinite(x) && Number.isFinite(y) ? { x: x as number, y: y as number } : undefined;
}

export function pointerClick(payload: Payload): PointerClick | undefined {
  const position = pointerPosition(payload);
  return position && { ...position, button: payload.button === "right" ? "right" : "left" };
}
