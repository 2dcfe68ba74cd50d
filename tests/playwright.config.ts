import { defineConfig } from "@playwright/test";
import { chromiumLaunchOptions } from "./support/chromium";

// Two suites: the front end in Debian's Chromium (e2e) and the real desktop app
// under Xvfb driven through WebKitWebDriver (desktop). Both need a prior `make build`.
export default defineConfig({
  timeout: 60_000,
  expect: { timeout: 10_000 },
  fullyParallel: false,
  workers: 1,
  // On CI a test that fails once runs again and is reported as flaky rather than
  // failing the build; locally every failure shows at once.
  retries: process.env.CI ? 1 : 0,
  reporter: [["list"]],
  outputDir: "../build/test-results",
  projects: [
    {
      name: "e2e",
      testDir: "./e2e",
      use: {
        browserName: "chromium",
        launchOptions: chromiumLaunchOptions(),
        viewport: { width: 1300, height: 820 },
      },
    },
    { name: "desktop", testDir: "./desktop" },
    // Benchmarks print figures and assert nothing; only scripts/bench.sh runs them.
    { name: "bench", testDir: "./bench", testMatch: /.*\.bench\.ts$/ },
  ],
});
