// Numbers read from environment settings: a clear error names the setting and what it got.

/** A duration setting in seconds (fractions allowed), as milliseconds. */
export function parseSeconds(
  name: string,
  text: string | undefined,
  { fallbackMs, zeroAllowed }: { fallbackMs: number; zeroAllowed: boolean },
): number {
  if (text === undefined || text === "") return fallbackMs;
  const seconds = Number(text);
  if (!Number.isFinite(seconds) || seconds < 0 || (seconds === 0 && !zeroAllowed)) {
    const range = zeroAllowed ? "0 or more" : "above 0";
    throw new Error(`${name} must be a number of seconds, ${range}, got "${text}"`);
  }
  return Math.round(seconds * 1000);
}

export function parseCount(name: string, text: string | undefined, fallback: number, least = 1): number {
  if (text === undefined || text === "") return fallback;
  const count = Number(text);
  if (!Number.isInteger(count) || count < least) {
    throw new Error(`${name} must be a whole number from ${least}, got "${text}"`);
  }
  return count;
}

export function parseMegabytes(name: string, text: string | undefined, fallback: number): number {
  if (text === undefined || text === "") return fallback * 1024 * 1024;
  const megabytes = Number(text);
  if (!Number.isFinite(megabytes) || megabytes <= 0) {
    throw new Error(`${name} must be a number of megabytes above 0, got "${text}"`);
  }
  return Math.round(megabytes * 1024 * 1024);
}
