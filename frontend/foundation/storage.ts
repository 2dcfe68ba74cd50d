// The front end's per-user page storage. Reads and writes are synchronous; a storage
// that refuses (disabled, full) behaves as if the key were absent.

export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Ignored: the setting then lasts for this run only.
  }
}

export function removeStored(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // Ignored, as for writes.
  }
}
