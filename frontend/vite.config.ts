import { resolve } from "node:path";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// The entry page and style sheet live in ../assets (they are compiled into the
// executable's asset table); the code lives here. One build serves the desktop shell
// (app://main/) and browser mode (/app/ on the local server): paths stay relative.
export default defineConfig({
  root: resolve(import.meta.dirname, "../assets"),
  base: "./",
  plugins: [react()],
  resolve: {
    alias: { "@fonts": resolve(import.meta.dirname, "node_modules/@fontsource/jetbrains-mono/files") },
  },
  build: {
    outDir: process.env.QUORVEL_FRONTEND_DIST ?? resolve(import.meta.dirname, "../build/frontend-dist"),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    target: "es2022",
    reportCompressedSize: false,
    // The map renderer is one chunk of ~1.1 MB, fetched only when a map view opens.
    chunkSizeWarningLimit: 1100,
  },
  server: { fs: { allow: [resolve(import.meta.dirname, "..")] } },
});
