import fs from "node:fs";
import path from "node:path";

export interface FileSystemUsage {
  usedBytes: number;
  freeBytes: number;
  totalBytes: number;
  usePercent: number;
}

/** The use of the file system that holds `folder`, as `df` counts it. */
export function fileSystemUsage(folder: string): FileSystemUsage {
  const stats = fs.statfsSync(folder);
  const totalBytes = stats.blocks * stats.bsize;
  const usedBytes = (stats.blocks - stats.bfree) * stats.bsize;
  const freeBytes = stats.bavail * stats.bsize;
  // Blocks kept for the system are neither used nor free to us: df's percent leaves them out.
  const usable = usedBytes + freeBytes;
  return {
    usedBytes,
    freeBytes,
    totalBytes,
    usePercent: usable === 0 ? 0 : Math.ceil((usedBytes / usable) * 100),
  };
}

/** Bytes of the files in a folder and its sub-folders (0 for a missing folder). */
export function folderBytes(folder: string): number {
  let total = 0;
  let entries: fs.Dirent[];
  try {
    entries = fs.readdirSync(folder, { withFileTypes: true });
  } catch {
    return 0;
  }
  for (const entry of entries) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) total += folderBytes(full);
    else if (entry.isFile()) {
      try {
        total += fs.statSync(full).size;
      } catch {
        // Removed while we counted.
      }
    }
  }
  return total;
}

/** Bytes of the files that exist among `files`. */
export function filesBytes(files: readonly string[]): number {
  return files.reduce((sum, file) => {
    try {
      return sum + fs.statSync(file).size;
    } catch {
      return sum;
    }
  }, 0);
}
