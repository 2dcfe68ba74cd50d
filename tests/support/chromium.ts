import type { LaunchOptions } from "@playwright/test";

// Debian's Chromium (browser downloads are not possible here). The background
// networking switches keep it from reaching for hosts the sandbox cannot resolve.
// Playwright gives every launch a fresh profile folder of its own.
export function chromiumLaunchOptions(extraArgs: string[] = []): LaunchOptions {
  return {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--enable-unsafe-swiftshader",
      ...extraArgs,
    ],
  };
}
