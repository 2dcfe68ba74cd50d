import { join } from "node:path";
import { defineConfig } from "@playwright/test";
import { chromiumLaunchOptions } from "./support/chromium";
import type { GalleryOptions } from "./support/gallery";
import { buildDir } from "./support/paths";

// Two suites: the front end in Debian's Chromium (e2e) and the real desktop app
// under Xvfb driven through WebKitWebDriver (desktop). Both need a prior `make build`.
//
// e2e spec files share no state (each starts its own local server and browser
// context), so they run side by side: E2E_WORKERS of them, 2 unless set. The tests
// inside one file run in order, as they share that file's server. The development
// galleries that several specs open are built once before them (project "gallery").
// Desktop specs run one at a time: each drives X servers and whole app processes of its own.
const e2eWorkers = Number(process.env.E2E_WORKERS) || 2;

export default defineConfig<object, GalleryOptions>({
  timeout: 60_000,
  expect: { timeout: 10_000 },
  fullyParallel: false,
  workers: e2eWorkers,
  // No retries: a test that fails now and then points at a fault, in the product or in
  // the test, and must fail the build where it shows.
  retries: 0,
  reporter: [["list"]],
  outputDir: join(buildDir, "test-results"),
  projects: [
    { name: "gallery", testDir: "./e2e", testMatch: /gallery\.setup\.ts$/ },
    {
      name: "e2e",
      testDir: "./e2e",
      workers: e2eWorkers,
      dependencies: ["gallery"],
      use: {
        galleryBuilt: true,
        browserName: "chromium",
        launchOptions: chromiumLaunchOptions(),
        viewport: { width: 1300, height: 820 },
      },
    },
    { name: "desktop", testDir: "./desktop", workers: 1 },
    // Benchmarks print figures and assert nothing; only scripts/bench.sh runs them.
    { name: "bench", testDir: "./bench", testMatch: /.*\.bench\.ts$/, workers: 1 },
  ],
});
