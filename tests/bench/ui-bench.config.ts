import { defineConfig } from "@playwright/test";
import { chromiumLaunchOptions } from "../support/chromium";

// The UI benchmark: chart first-draw, document first-paint and sound scheduling times in Debian's Chromium,
// printed as a table (`npm run bench:ui`). It measures; it never fails on a figure.
export default defineConfig({
  testDir: ".",
  testMatch: "ui-bench.spec.ts",
  timeout: 180_000,
  workers: 1,
  reporter: [["line"]],
  outputDir: "../../build/bench-results",
  use: {
    browserName: "chromium",
    launchOptions: chromiumLaunchOptions(),
    viewport: { width: 1300, height: 820 },
  },
});
