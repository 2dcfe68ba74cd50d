import { readFileSync } from "node:fs";
import { resolve } from "node:path";

export const repoRoot = resolve(import.meta.dirname, "../..");
// The build the suites run against: BUILD_DIR as the Makefile and scripts/test.sh
// name it (relative to the repository root, or absolute), else build/.
export const buildDir = resolve(repoRoot, process.env.BUILD_DIR || "build");

// The application's version: VERSION at the repository root is its one source.
export const appVersion = readFileSync(resolve(repoRoot, "VERSION"), "utf8").trim();
