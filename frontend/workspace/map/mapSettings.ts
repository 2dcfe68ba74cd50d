import { readStored } from "../../foundation/storage";

/**
 * The hosted map style: a deployment setting the desktop shell provisions from the
 * installation's environments file (`mapStyle`, `mapAccessToken`, `mapOrigins`). Without a
 * style the map draws its own offline style.
 */
export interface HostedStyle {
  style: string;
  accessToken: string;
  /** Origins the token may be sent to: the style's own and those the installation names. */
  origins: string[];
}

function storedOrigins(): string[] {
  try {
    const origins: unknown = JSON.parse(readStored("mapOrigins") ?? "[]");
    return Array.isArray(origins) ? origins.filter((origin) => typeof origin === "string") : [];
  } catch {
    return [];
  }
}

export function hostedStyle(): HostedStyle | null {
  const style = readStored("mapStyle");
  if (!style) return null;
  let styleOrigin: string;
  try {
    styleOrigin = new URL(style).origin;
  } catch {
    return null;
  }
  const origins = storedOrigins();
  return {
    style,
    accessToken: readStored("mapAccessToken") ?? "",
    origins: origins.includes(styleOrigin) ? origins : [styleOrigin, ...origins],
  };
}

/**
 * A request of the hosted style (the style itself, its tiles, sprites, glyphs) with the
 * access token added, but only for the style's own origins: the token never goes elsewhere,
 * and an address that carries a token already keeps it.
 */
export function withAccessToken(url: string, hosted: HostedStyle): string {
  if (!hosted.accessToken) return url;
  let address: URL;
  try {
    address = new URL(url);
  } catch {
    return url;
  }
  if (!hosted.origins.includes(address.origin) || address.searchParams.has("access_token")) return url;
  address.searchParams.set("access_token", hosted.accessToken);
  return address.toString();
}
