import { resolve } from "node:path";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// The development galleries: pages to hear every sound, see every chart and every
// section of a record. They have their own root and entries, so the production build
// (../vite.config.ts) never contains them. `npm run gallery` serves them; `npm run gallery:build` builds them for
// the browser tests and the UI benchmark.
const frontend = resolve(import.meta.dirname, "..");

export default defineConfig({
  root: import.meta.dirname,
  base: "./",
  plugins: [react()],
  resolve: {
    alias: { "@fonts": resolve(frontend, "node_modules/@fontsource/jetbrains-mono/files") },
  },
  build: {
    outDir: process.env.QUORVEL_GALLERY_DIST ?? resolve(frontend, "../build/dev-gallery"),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    target: "es2022",
    reportCompressedSize: false,
    rollupOptions: {
      input: {
        index: resolve(import.meta.dirname, "index.html"),
        sound: resolve(import.meta.dirname, "sound.html"),
        charts: resolve(import.meta.dirname, "charts.html"),
        document: resolve(import.meta.dirname, "document.html"),
      },
    },
  },
  server: { fs: { allow: [resolve(frontend, "..")] } },
});
