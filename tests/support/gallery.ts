import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, statSync } from "node:fs";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, relative, resolve, sep } from "node:path";
import { test as base } from "@playwright/test";
import { buildDir } from "./paths";

// The development galleries (frontend/dev) built with the project's own script and
// served from a throw-away local server, so the sound and chart specs and the UI
// benchmark run against the same production-mode bundle a person would open.

const frontend = resolve(import.meta.dirname, "../../frontend");
const dist = join(buildDir, "dev-gallery");

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".woff2": "font/woff2",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".wasm": "application/wasm",
};

// Vite allows one build of the project at a time, so parallel workers cannot each build
// their own: a run with several workers builds once first (`gallery.setup.ts`).
export function buildGallery(): void {
  execFileSync("npm", ["run", "--silent", "gallery:build"], {
    cwd: frontend,
    env: { ...process.env, QUORVEL_GALLERY_DIST: dist },
    stdio: ["ignore", "ignore", "inherit"],
  });
}

/**
 * Serves files under `root` only; anything resolving outside it is not found. `answer`
 * may take a request first (it returns true when it has answered).
 */
export function serveStatic(
  root: string,
  answer?: (request: IncomingMessage, response: ServerResponse) => boolean,
): Promise<Server> {
  const server = createServer((request, response) => {
    if (answer?.(request, response)) return;
    const path = decodeURIComponent(new URL(request.url ?? "/", "http://localhost").pathname);
    const file = resolve(join(root, path === "/" ? "index.html" : path));
    const inside = !relative(root, file).startsWith("..") && (file === root || file.startsWith(root + sep));
    if (!inside || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": contentTypes[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(response);
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}

export interface GalleryOptions {
  /** The run has built the galleries already; otherwise the worker builds them. */
  galleryBuilt: boolean;
}

export const test = base.extend<object, GalleryOptions & { galleryUrl: string }>({
  galleryBuilt: [false, { option: true, scope: "worker" }],
  galleryUrl: [
    async ({ galleryBuilt }, use) => {
      if (!galleryBuilt) buildGallery();
      const server = await serveStatic(dist);
      const { port } = server.address() as AddressInfo;
      await use(`http://127.0.0.1:${port}`);
      await new Promise((done) => server.close(done));
    },
    { scope: "worker" },
  ],
});

export { expect } from "@playwright/test";
