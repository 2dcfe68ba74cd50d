import { isDesktopShell, nativeTokenStore } from "./bridge";
import { readStored, removeStored, writeStored } from "./storage";

// Access tokens are bearer secrets. In the desktop app they live in the shell's token
// store (the keyring, or a file encrypted for the user), never in page storage: the page
// loads a copy once at start so that reads stay synchronous, and every write or removal
// goes on to the native store in call order.
//
// Only where no desktop shell exists (a plain browser: development and browser tests)
// does page storage stand in for the token store.

let desktopTokens: Map<string, string> | null = null;
let nativeWrites: Promise<void> = Promise.resolve();

/** Loads the desktop shell's tokens; call once before the front end is drawn. */
export async function loadTokenStore(): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    desktopTokens = new Map(Object.entries(await nativeTokenStore.snapshot()));
  } catch (error) {
    // Signed out for this run; page storage is still never used for tokens.
    desktopTokens = new Map();
    console.error("the token store cannot be read:", error);
  }
}

function queueNativeWrite(write: () => Promise<unknown>): void {
  nativeWrites = nativeWrites.then(write).then(
    () => undefined,
    (error: unknown) => console.error("the token store refused a change:", error),
  );
}

export function readToken(key: string): string | null {
  if (desktopTokens) return desktopTokens.get(key) ?? null;
  return readStored(key);
}

export function writeToken(key: string, token: string): void {
  if (desktopTokens) {
    desktopTokens.set(key, token);
    queueNativeWrite(() => nativeTokenStore.write(key, token));
  } else {
    writeStored(key, token);
  }
}

export function removeToken(key: string): void {
  if (desktopTokens) {
    desktopTokens.delete(key);
    queueNativeWrite(() => nativeTokenStore.remove(key));
  } else {
    removeStored(key);
  }
}

/** Resolves once every change so far has reached the native store (before a reload). */
export function tokenWritesSettled(): Promise<void> {
  return nativeWrites;
}
